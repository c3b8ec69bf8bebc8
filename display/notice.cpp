#include "display/notice.h"

namespace {
std::function<void(const std::string&, int)> g_watcher;
}

void setNoticeWatcher(std::function<void(const std::string&, int)> watcher) { g_watcher = std::move(watcher); }

void showNotice(const std::string& text, int kind) {
    if (g_watcher) g_watcher(text, kind);
}
