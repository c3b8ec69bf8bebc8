#pragma once
#include <functional>
#include <string>

// The floating confirmation text, a copy of the template "公告" in gameArea:
// kind 1 rises from the bottom, 2 falls from the top, 3 crosses to the right,
// 4 crosses from the right to the left; it moves 2 pixels a tick and is
// destroyed once it has left the board. Other kinds show nothing.
void showNotice(const std::string& text, int kind);

// Tests watch the notices shown (text, kind); an empty function stops it.
void setNoticeWatcher(std::function<void(const std::string&, int)> watcher);
