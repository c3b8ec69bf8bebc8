#pragma once
#include <string>

// Opens the solution database with the password setting; false when refused.
bool openRecordsDb(const std::string& path);
// Looks the current level up by its record key and fills the record fields
// (levelRecordKey, levelRecordFound, levelRecordNo, recordStatusText, ...).
void lookUpLevelRecord();
// The homepage address (a setting; TOVIK_HOMEPAGE overrides it).
std::string homepageAddressSetting();
