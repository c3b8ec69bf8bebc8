#pragma once
// Tables the program carries as text under resources/tables/: one row a line,
// fields split by tabs, "#" lines and blank lines skipped. Fields come back
// as GBK.
#include <string>
#include <vector>

std::vector<std::vector<std::string>> readDataTable(const std::string& name);
// A field of the form "a > b > c" as its parts.
std::vector<std::string> splitMenuPlace(const std::string& field);
