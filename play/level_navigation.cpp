/*
 * Chooses a level number and hands it to loadLevel. Numbers run from 1 to levelCount, and each
 * command first makes sure that the collection has a level or that the number lies in that range.
 * The functions that return bool serve the key table, which shows its notice only after a true.
 */
#include "play/level_navigation.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/collection.h"
#include "app/globals.h"
#include "platform/menu_commands.h"
#include "platform/codepage.h"
#include "platform/ui.h"

namespace {
// A collection without levels has nothing to load.
bool haveLevels() { return G().app.levelCount >= 1; }

void remind(const char* text) { ui::messageBox(gbk(text), gbk("操作提醒"), ui::Icon::None); }

constexpr const char* kGoToBox = "分组框1";
constexpr const char* kGoToEdit = "编辑框2";
constexpr const char* kGoToButton = "按钮1";
}  // namespace

void cmdRestartLevel() { restartLevel(); }

bool restartLevel() {
    if (!haveLevels()) return false;
    loadLevel(G().app.currentLevel);
    return true;
}

void cmdPreviousLevel() {
    if (!haveLevels()) return;
    auto& a = G().app;
    // Held at 1, so on the first level this command loads that level again; the next-level command
    // does the same at the last.
    a.currentLevel = std::max(1, a.currentLevel - 1);
    loadLevel(a.currentLevel);
}

void cmdNextLevel() {
    if (!haveLevels()) return;
    auto& a = G().app;
    a.currentLevel = std::min(a.currentLevel + 1, a.levelCount);
    loadLevel(a.currentLevel);
}

void cmdFirstLevel() {
    if (!haveLevels()) return;
    if (G().app.currentLevel == 1) {
        remind("已经是第一关");
        return;
    }
    loadLevel(1);
}

void cmdLastLevel() {
    if (!haveLevels()) return;
    auto& a = G().app;
    if (a.currentLevel == a.levelCount) {
        remind("已经是最后一关");
        return;
    }
    loadLevel(a.levelCount);
}

bool loadFirstLevel() {
    if (!haveLevels()) return false;
    loadLevel(1);
    return true;
}

bool loadLastLevel() {
    if (!haveLevels()) return false;
    loadLevel(G().app.levelCount);
    return true;
}

double leadingNumber(const std::string& text) {
    std::size_t i = 0;
    auto blank = [&] { return i < text.size() && (text[i] == ' ' || text[i] == '\t'); };
    // The cast is needed because bytes of Chinese text can be negative as char, which isdigit does
    // not accept.
    auto digit = [&] { return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); };
    while (blank()) ++i;
    double sign = 1;
    // The sign is stepped over as it is read; without one, the position stays put.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) sign = text[i++] == '-' ? -1 : 1;
    double value = 0;
    for (; digit(); ++i) value = value * 10 + (text[i] - '0');
    if (i < text.size() && text[i] == '.') {
        ++i;
        // "2.75" gives 2 + 7 * 0.1 + 5 * 0.01.
        for (double scale = 0.1; digit(); ++i, scale /= 10) value += (text[i] - '0') * scale;
    }
    return sign * value;
}

void onGoToLevelButtonClicked() {
    const int w = G().mainWindow;
    const double n = leadingNumber(ui::text(w, gbk(kGoToEdit)));
    ui::setVisible(w, gbk(kGoToBox), false);
    // The range is tested on the fraction, before the cast, so a huge number never reaches int.
    // With 10 levels, 9.9 loads level 9, while 10.5, 0.5 and an empty box load nothing.
    if (n >= 1 && n <= G().app.levelCount) loadLevel(static_cast<int>(std::floor(n)));
}

void bindLevelNavigation(int mainWindow) {
    bindMenuCommands(mainWindow, {
        {"重新开始玩本关_Esc键", cmdRestartLevel},
        {"上一关_PageUp键", cmdPreviousLevel},
        {"下一关_PageDown键", cmdNextLevel},
        {"第一关_HOME键", cmdFirstLevel},
        {"最后一关_END键", cmdLastLevel},
        {kGoToButton, onGoToLevelButtonClicked},
    });
}
