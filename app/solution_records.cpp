#include "app/solution_records.h"

#include <cstdlib>

bool openRecordsDb(const std::string&) { return false; }

void lookUpLevelRecord() {}

std::string homepageAddressSetting() {
    if (const char* h = std::getenv("TOVIK_HOMEPAGE"); h && *h) return h;
    return "http://tovik.sokoban.cn/";
}
