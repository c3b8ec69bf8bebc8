#pragma once
// Text cutting by markers over GBK text. Every search moves character by
// character, so a marker never matches the trail byte of a two-byte character
// ("倉" is 82 7D: its second byte is no "}").
#include <string>

// The byte position of the first occurrence of needle at or after from, on a
// character boundary; npos when there is none. Without matchCase, ASCII
// letters compare without regard to case.
std::size_t gbkFind(const std::string& text, const std::string& needle, std::size_t from = 0, bool matchCase = true);
bool gbkContains(const std::string& text, const std::string& needle, bool matchCase = true);
// Every occurrence of from replaced by to, left to right.
std::string gbkReplaceAll(const std::string& text, const std::string& from, const std::string& to,
                          bool matchCase = true);

// The text between the first left marker (at or after byte `start`) and the
// first right marker after it; "" when either is missing. "#引号" inside a
// marker stands for a double quote. Markers compare without regard to case
// unless matchCase is set.
std::string textBetween(const std::string& text, const std::string& left, const std::string& right,
                        std::size_t start = 0, bool matchCase = false);
// The text before the first occurrence of the marker; "" when it does not occur.
std::string textBefore(const std::string& text, const std::string& marker);
// Spaces removed at both ends.
std::string trimSpaces(const std::string& text);
