#include "display/notice.h"

void showNotice(const std::string&, int) {}
