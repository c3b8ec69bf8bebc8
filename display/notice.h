#pragma once
#include <functional>
#include <string>

// The floating confirmation text: kind 1 rises from the bottom of gameArea,
// kind 4 crosses it from the right.
void showNotice(const std::string& text, int kind);

// Tests watch the notices shown (text, kind); an empty function stops it.
void setNoticeWatcher(std::function<void(const std::string&, int)> watcher);
