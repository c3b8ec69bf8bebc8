/*
 * Labels the rows and columns of the board and names the cell under the pointer. createRulerLabels
 * makes all labels once; after that they are only shown, hidden and moved, with one of three sets
 * picked by cell size. The visibility of coordinateLabel decides whether the ruler is on, and
 * rulerOn and the mapon setting are written along with it. When the board or the cell size
 * changes, placeRulerLabels must run for the labels to fit again.
 */
#include "display/ruler.h"

#include <algorithm>

#include "app/globals.h"
#include "app/settings.h"
#include "display/display_state.h"
#include "platform/menu_commands.h"
#include "platform/codepage.h"
#include "platform/labels.h"

namespace {

// Labels per axis and set: larger boards have their first 100 rows and
// columns labelled.
constexpr int kLabelsPerAxis = 100;
constexpr int kLabelSets = 3;
// Indexed by set - 1: set 1 copies BB and BB1, set 3 copies BB4 and BB5.
constexpr const char* kColumnTemplates[kLabelSets] = {"BB", "BB2", "BB4"};
constexpr const char* kRowTemplates[kLabelSets] = {"BB1", "BB3", "BB5"};
const std::string kCoordinateLabel = "coordinateLabel";

ui::WindowId mainWin() { return G().mainWindow; }

bool rulerShown() { return ui::isVisible(mainWin(), kCoordinateLabel); }

// The label of [n][k]; 0 before createRulerLabels.
int labelAt(const rt::Array2<int>& labels, int n, int k) { return labels.inRange(n, k) ? labels(n, k) : 0; }

// Goes through all three sets, because which of them is on screen is not recorded.
void hideAllLabels() {
    const auto& d = G().display;
    for (int n = 1; n <= kLabelsPerAxis; ++n)
        for (int k = 1; k <= kLabelSets; ++k) {
            ui::setLabelVisible(labelAt(d.rulerColumnLabels, n, k), false);
            ui::setLabelVisible(labelAt(d.rulerRowLabels, n, k), false);
        }
}

// Row labels keep their left edge and column labels their top; only the position along the board
// is set. At cell size 20 row 3 goes to 2 * 20 + 30 = 70.
void showLabelSet(int k) {
    const auto& d = G().display;
    const auto& a = G().app;
    const int s = d.cellSize;
    for (int r = 1; r <= std::min(a.boardRows(), kLabelsPerAxis); ++r) {
        const int id = labelAt(d.rulerRowLabels, r, k);
        ui::setLabelVisible(id, true);
        ui::moveLabel(id, ui::labelGeometry(id).left, (r - 1) * s + 30);
    }
    for (int c = 1; c <= std::min(a.boardCols(), kLabelsPerAxis); ++c) {
        const int id = labelAt(d.rulerColumnLabels, c, k);
        ui::setLabelVisible(id, true);
        ui::moveLabel(id, (c - 1) * s + 30, ui::labelGeometry(id).top);
    }
}

}  // namespace

// Builds the name from its last letter. There is no letter for zero, hence n - 1: 28 gives B (27 %
// 26 = 1), then n = 27 / 26 = 1 gives A, so AB. 26 ends at Z because 25 / 26 is 0.
std::string columnName(int n) {
    std::string name;
    for (; n >= 1; n = (n - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

int rulerLabelSet(int cellSize) { return cellSize <= 15 ? 3 : cellSize <= 25 ? 2 : 1; }

void cmdRulerOn() {
    if (rulerShown()) return;
    updateSettingsKey("mapon", "1");
    G().display.rulerOn = 1;
    ui::setVisible(mainWin(), kCoordinateLabel, true);
    showLabelSet(rulerLabelSet(G().display.cellSize));
}

void cmdRulerOff() {
    if (!rulerShown()) return;
    updateSettingsKey("mapon", "0");
    G().display.rulerOn = 0;
    hideAllLabels();
    ui::setVisible(mainWin(), kCoordinateLabel, false);
}

void createRulerLabels() {
    auto& d = G().display;
    d.rulerColumnLabels.redim(kLabelsPerAxis, kLabelSets);
    d.rulerRowLabels.redim(kLabelsPerAxis, kLabelSets);
    for (int n = 1; n <= kLabelsPerAxis; ++n)
        for (int k = 1; k <= kLabelSets; ++k) {
            d.rulerColumnLabels(n, k) = ui::copyLabel(mainWin(), kColumnTemplates[k - 1]);
            ui::setLabelText(d.rulerColumnLabels(n, k), columnName(n));
        }
    for (int n = 1; n <= kLabelsPerAxis; ++n)
        for (int k = 1; k <= kLabelSets; ++k) {
            d.rulerRowLabels(n, k) = ui::copyLabel(mainWin(), kRowTemplates[k - 1]);
            ui::setLabelText(d.rulerRowLabels(n, k), std::to_string(n));
        }
}

void placeRulerLabels() {
    // Everything is hidden first, since a new cell size may need another set and a smaller board
    // fewer labels than are showing.
    hideAllLabels();
    if (rulerShown()) showLabelSet(rulerLabelSet(G().display.cellSize));
}

void onGameAreaMouseMove(int x, int y) {
    if (!rulerShown()) return;
    const auto& a = G().app;
    const int s = G().display.cellSize;
    // Outside the board (the pointer dragged out with a button held) there
    // is no cell to name.
    if (s < 1 || x < 0 || y < 0 || x >= a.boardCols * s || y >= a.boardRows * s) return;
    // At cell size 30 the point (65, 10) is C1: 65 / 30 + 1 = 3 and 10 / 30 + 1 = 1.
    ui::setText(mainWin(), kCoordinateLabel, columnName(x / s + 1) + std::to_string(y / s + 1));
}

void bindRulerCommands(ui::WindowId w) {
    bindMenuCommands(w, {
        {"开启地图标尺显示_Ctrl+R", cmdRulerOn},
        {"关闭地图标尺显示_Ctrl+R", cmdRulerOff},
        {"开启地图标尺_Ctrl+R", cmdRulerOn},
    });
    ui::bind(w, gbk("游戏区"), ui::Event::MouseMove, [](const ui::EventArgs& e) { onGameAreaMouseMove(e.x, e.y); });
}
