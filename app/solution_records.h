#pragma once
#include <string>

// Opens the solution database with the password setting; false when refused.
bool openRecordsDb(const std::string& path);
// The homepage address (a setting; TOVIK_HOMEPAGE overrides it).
std::string homepageAddressSetting();
