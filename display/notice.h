#pragma once
#include <string>

// The floating confirmation text: kind 1 rises from the bottom of gameArea,
// kind 4 crosses it from the right.
void showNotice(const std::string& text, int kind);
