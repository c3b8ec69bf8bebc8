// The game on a scaled screen, as on a 4K laptop: the CTest entries
// scaled_screen_2, scaled_screen_3 and scaled_screen_1_5 run these cases at
// QT_SCALE_FACTOR 2, QT_SCREEN_SCALE_FACTORS 3 and QT_SCALE_FACTOR 1.5 (the
// plain run at scale 1). Mouse events come through the window, as the window
// system gives them, at places to a fraction of a logical pixel: at scale 2
// the last screen pixel of a cell of 20 is 39.5.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QToolBar>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/globals.h"
#include "display/display_state.h"
#include "display/ruler.h"
#include "display/skin.h"
#include "display/sprites.h"
#include "editor/editor_grid.h"
#include "editor/editor_state.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"
#include "platform/ui.h"
#include "play/play_state.h"
#include "support/board_setup.h"
#include "support/game_fixture.h"
#include "support/input.h"

using testing_support::GameTest;
using testing_support::sendWindowMouse;

namespace {

constexpr int kCell = 20;  // a whole number of screen pixels at 1.5, 2 and 3

// The board: walls all round, a box, a goal and the player inside.
const char* const kLevel = "########/#@ $  .#/#      #/########";
constexpr int kRows = 4, kCols = 8;

class ScaledScreen : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        area = bootToGameArea();
        ASSERT_NE(area, nullptr);
        scale = ui::screenScale();
        ASSERT_DOUBLE_EQ(scale, testing_support::askedScreenScale()) << "the screen has the scale the entry asked";
        testing_support::putLevel(kLevel);
        auto& d = G().display;
        d.levelFitsWindow = 0;
        d.boxNumbersOn = 0;
        d.cellSize = kCell;
        scaleCellTemplates(kCell);
        drawCurrentBoard();
        dialogs.boxes.clear();
    }
    // The place of the last screen pixel before a logical edge, and of the
    // first from it on.
    double lastBefore(int edge) const { return (edge * scale - 1) / scale; }
    static double firstFrom(int edge) { return edge; }
    void click(QWidget* control, QPointF at, Qt::MouseButton button = Qt::LeftButton) {
        sendWindowMouse(control, QEvent::MouseButtonPress, at, button, button);
        sendWindowMouse(control, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    void move(QWidget* control, QPointF at) { sendWindowMouse(control, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    // The screen's own pixels of a control, as the screen shows them.
    QImage screenPixelsOf(QWidget* control) {
        QWidget* top = control->window();
        // The offscreen platform keeps of a window's screen pixels only as
        // many a side as the window has logical pixels: the window grows
        // until that holds the control.
        const QPoint end = control->mapTo(top, QPoint(control->width(), control->height()));
        top->resize(std::max(top->width(), static_cast<int>(std::ceil(end.x() * scale))),
                    std::max(top->height(), static_cast<int>(std::ceil(end.y() * scale))));
        testing_support::waitMs(50);
        control->repaint();
        const QPoint at = control->mapTo(top, QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(top->winId(), at.x(), at.y(), control->width(), control->height())
            .toImage();
    }
    void saveShot(const QImage& image, const std::string& name) const {
        if (const char* out = std::getenv("TOVIK_SHOT_DIR"))
            image.save(QString::fromStdString(std::string(out) + "/" + name + "_" + std::to_string(scale) + ".png"));
    }
    QWidget* area = nullptr;
    double scale = 1;
};

std::string u8(const std::string& gbkText) { return cp::gbkToUtf8(gbkText); }
std::string cellName(int row, int col) { return std::string(1, static_cast<char>('A' + col - 1)) + std::to_string(row); }

}  // namespace

TEST_F(ScaledScreen, ClicksAndMovesOnTheBoardMeanTheCellWhoseScreenPixelsTheyHit) {
    auto& p = G().play;
    cmdRulerOn();
    // Each wall of the ring round the board, by its first and by its last
    // screen pixel (a wall takes the click and does nothing more).
    for (int row = 1; row <= kRows; ++row)
        for (int col = 1; col <= kCols; ++col) {
            if (row != 1 && row != kRows && col != 1 && col != kCols) continue;
            const QPointF corners[] = {{firstFrom((col - 1) * kCell), firstFrom((row - 1) * kCell)},
                                       {lastBefore(col * kCell), lastBefore(row * kCell)}};
            for (const QPointF& at : corners) {
                SCOPED_TRACE(cellName(row, col) + " at " + std::to_string(at.x()) + "," + std::to_string(at.y()));
                p.clickRow = p.clickCol = 0;
                click(area, at);
                EXPECT_EQ(p.clickRow, row);
                EXPECT_EQ(p.clickCol, col);
                move(area, at);
                EXPECT_EQ(u8(ui::text(G().mainWindow, "coordinateLabel")), cellName(row, col)) << "the ruler's cell";
            }
        }
    EXPECT_EQ(G().app.playbackActive, 0);
    EXPECT_EQ(G().play.moveCount, 0);
    EXPECT_EQ(testing_support::boardText(), "########/#@ $  .#/#      #/########");
}

TEST_F(ScaledScreen, TheEditorDrawsOnTheCellWhoseScreenPixelsTheClickHit) {
    testing_support::pressKey(area, Qt::Key_F4);
    QWidget* editArea = testing_support::mainWindowControl("关卡编辑区");
    auto* toolbar = qobject_cast<QToolBar*>(testing_support::mainWindowControl("工具条"));
    ASSERT_NE(editArea, nullptr);
    ASSERT_NE(toolbar, nullptr);
    toolbar->actions().value(6)->trigger();  // walls
    ASSERT_EQ(G().editor.editorTool, 6);
    // Walls on floor cells, each clicked at its last screen pixel, then
    // erased by the right button at its first.
    for (const auto& [row, col] : {std::pair{2, 3}, {3, 2}, {3, 7}}) {
        SCOPED_TRACE(cellName(row, col));
        click(editArea, {lastBefore(col * kCell), lastBefore(row * kCell)});
        EXPECT_EQ(G().editor.editorGrid(row, col), core::kWall);
        EXPECT_EQ(G().editor.editorGrid(row, col + 1) == core::kWall, col + 1 == kCols) << "the next cell stays";
        EXPECT_EQ(G().editor.editorGrid(row + 1, col) == core::kWall, row + 1 == kRows) << "the cell below stays";
    }
    for (const auto& [row, col] : {std::pair{2, 3}, {3, 2}}) {
        click(editArea, {firstFrom((col - 1) * kCell), firstFrom((row - 1) * kCell)}, Qt::RightButton);
        EXPECT_EQ(G().editor.editorGrid(row, col), core::kFloor) << cellName(row, col);
    }
    EXPECT_EQ(G().editor.editorGrid(3, 7), core::kWall);
    EXPECT_EQ(G().editor.editorGrid(1, 1), core::kWall) << "the wall before the first pixel stays";
}

TEST_F(ScaledScreen, TheSideMenuLightsTheIconWhoseScreenPixelsThePointerIsOn) {
    QWidget* menu = testing_support::mainWindowControl("菜单区");
    ASSERT_NE(menu, nullptr);
    const auto& d = G().display;
    const int box = d.sideMenuBox;
    auto lit = [&](int id) { return anim::objectInfo(box, id).transparency == 0; };
    // Two icons whose pictures reach their right and bottom edges, by the
    // last screen pixel of their middle row and of their middle column.
    for (const int id : {d.sideMenuRecordsIcon, d.sideMenuPreviewIcon}) {
        const anim::ObjectInfo o = anim::objectInfo(box, id);
        const QPointF places[] = {{lastBefore(o.left + o.width), o.top + o.height / 2.0},
                                  {o.left + o.width / 2.0, lastBefore(o.top + o.height)}};
        for (const QPointF& at : places) {
            move(menu, {0, 0});
            ASSERT_FALSE(lit(id));
            move(menu, at);
            EXPECT_TRUE(lit(id)) << id << " at " << at.x() << "," << at.y();
        }
    }
}

// At scale 2 and 3 every pixel of the board is its pixel at scale 1 repeated,
// walls' edges and pieces as sharp; at 1.5 the screen's pixels fall between
// the pictures' and the board is smoothed.
TEST_F(ScaledScreen, AtAWholeScaleTheBoardIsTheUnscaledBoardWithEachPixelRepeated) {
    const pic::Picture unscaled = anim::capture(gameAreaBox());  // one pixel a logical pixel
    ASSERT_EQ(unscaled.width(), kCols * kCell);
    const QImage shown = screenPixelsOf(area);
    saveShot(shown, "board");
    ASSERT_EQ(shown.width(), static_cast<int>(std::lround(kCols * kCell * scale)));
    ASSERT_EQ(shown.height(), static_cast<int>(std::lround(kRows * kCell * scale)));
    if (scale == std::floor(scale)) {
        const int k = static_cast<int>(scale);
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                differing += static_cast<int>(shown.pixel(x, y) & 0xFFFFFF) != unscaled.pixel(x / k, y / k);
        EXPECT_EQ(differing, 0) << "of " << shown.width() * shown.height();
    } else {
        QSet<int> colours;
        for (int y = 0; y < unscaled.height(); ++y)
            for (int x = 0; x < unscaled.width(); ++x) colours.insert(unscaled.pixel(x, y));
        int blended = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) blended += !colours.contains(static_cast<int>(shown.pixel(x, y) & 0xFFFFFF));
        EXPECT_GT(blended, 0) << "smoothed between the pictures' pixels";
    }
}
