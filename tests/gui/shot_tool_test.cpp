// The screenshot-to-level tool driven through its real windows: the capture
// window over an injected screen picture, the shot-to-level window, and the
// recognition of screenshots the game takes of its own board.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "app/globals.h"
#include "display/display_state.h"
#include "app/collection.h"
#include "display/skin.h"
#include "display/sprites.h"
#include "editor/editor_state.h"
#include "editor/screen_capture_window.h"
#include "editor/shot_to_level_window.h"
#include "platform/anim_box.h"
#include "platform/bitmap.h"
#include "platform/capture.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "play/play_state.h"
#include "support/board_setup.h"
#include "support/game_fixture.h"
#include "support/input.h"
#include "support/memory_limit.h"
#include "support/sanitizers.h"
#include "support/session_bus.h"

using testing_support::GameTest;
using testing_support::waitMs;

namespace {

QWidget* shownTopLevel(const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->objectName() == QString::fromUtf8(name)) return top;
    return nullptr;
}

// Runs body once the top-level window of that name shows; fails the test
// when it never does.
void whenShown(const char* name, std::function<void(QWidget*)> body) {
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [=] {
        QWidget* w = shownTopLevel(name);
        if (!w && ++*tries < 500) return;
        poll->stop();
        poll->deleteLater();
        if (!w) {
            ADD_FAILURE() << name << " never showed";
            return;
        }
        body(w);
    });
    poll->start(10);
}

void mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
           Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent ev(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, mods);
    QApplication::sendEvent(target, &ev);
}

// A left drag on the widget from one point to another, with moves between.
void drag(QWidget* target, QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    mouse(target, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton, mods);
    mouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
    mouse(target, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, mods);
    mouse(target, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, mods);
    mouse(target, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, mods);
}

void click(QWidget* window, const char* name) {
    auto* b = window->findChild<QAbstractButton*>(QString::fromUtf8(name));
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(4, b->height() / 2));
}

void type(QWidget* window, const char* box, const char* text) {
    auto* e = window->findChild<QLineEdit*>(QString::fromUtf8(box));
    ASSERT_NE(e, nullptr) << box;
    e->selectAll();
    QTest::keyClicks(e, QString::fromUtf8(text));
}

QWidget* child(QWidget* window, const char* name) { return window->findChild<QWidget*>(QString::fromUtf8(name)); }

std::string u8(const std::string& g) { return cp::gbkToUtf8(g); }

// A screen of the offscreen platform's size in its own pixels (as a grab
// gives it: twice the logical size at scale 2), a pattern of stripes with the
// given picture at (x, y).
pic::Picture screenWith(const pic::Picture& p, int x, int y) {
    pic::Canvas c(static_cast<int>(std::lround(ui::screenWidth() * ui::screenScale())),
                  static_cast<int>(std::lround(ui::screenHeight() * ui::screenScale())));
    c.setBackColour(0x203040);
    c.clear();
    for (int i = 0; i < c.width(); i += 7) c.fillRect(i, 0, 1, c.height(), 0x405060 + i % 64);
    c.drawPicture(p, x, y);
    return c.picture();
}

class ShotTool : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        boot();
        dialogs.boxes.clear();
        clip::clear();
    }
    void TearDown() override {
        capture::setGrabHook(nullptr);
        GameTest::TearDown();
    }
    // Opens the tool from its menu item, runs body inside it and closes it.
    void withTool(std::function<void(QWidget*)> body) {
        bool ran = false;
        whenShown("ShotToLevelWindow", [&](QWidget* w) {
            ran = true;
            body(w);
            if (QWidget* still = shownTopLevel("ShotToLevelWindow")) still->close();
        });
        testing_support::triggerMenuItem("关卡截图转换XSB文件辅助小工具");
        EXPECT_TRUE(ran);
        EXPECT_TRUE(ui::isVisible(G().mainWindow, "")) << "MainWindow shows again";
    }
    // Splits the captured level picture into its cells (cols wide, as many
    // rows as given), marks one cell of each kind with its button, and checks
    // the map the tool copies and shows.
    void readCapturedLevel(QWidget* tool, int cols, const std::vector<std::string>& rows, int cell);
    // The board of kLevelRows as the game draws it at cells of 24 pixels,
    // at one pixel a logical pixel: 192 x 120 pixels.
    pic::Picture drawnLevel();
    // Presses a capture button of the tool and runs body in the capture window.
    void captureWith(QWidget* tool, const char* button, std::function<void(QWidget* canvas)> body) {
        bool ran = false;
        whenShown("ScreenCaptureWindow", [&](QWidget* w) {
            ran = true;
            EXPECT_FALSE(tool->isVisible()) << "the tool hides while the screen is cut";
            QWidget* canvas = child(w, "画板1");
            ASSERT_NE(canvas, nullptr);
            body(canvas);
            if (QWidget* still = shownTopLevel("ScreenCaptureWindow")) still->close();
        });
        click(tool, button);
        EXPECT_TRUE(ran);
        EXPECT_TRUE(tool->isVisible());
    }
};

}  // namespace

TEST_F(ShotTool, ADraggedRectangleLandsOnTheClipboardOnePixelSmallerAndTheWindowGrows) {
    pic::Canvas mark(500, 300);
    mark.setBackColour(0x10C020);
    mark.clear();
    mark.fillRect(0, 0, 3, 3, 0xFF00FF);
    capture::setGrabHook([&] { return screenWith(mark.picture(), 20, 30); });
    withTool([&](QWidget* tool) {
        EXPECT_EQ(tool->windowTitle().toStdString(), "关卡图形截图转换XSB文本关卡辅助小工具");
        captureWith(tool, "按钮2", [&](QWidget* canvas) {
            QWidget* window = canvas->window();
            EXPECT_EQ(window->windowTitle().toStdString(), "在本窗口内截取关卡图,尽量开始点位于关卡的左上,结束在关卡的右下");
            EXPECT_EQ(window->width(), ui::screenWidth());
            EXPECT_EQ(canvas->height(), ui::screenHeight());
            // Dragged from the bottom right to the top left.
            drag(canvas, QPoint(520, 330), QPoint(20, 30));
        });
        EXPECT_EQ(G().editor.captureWidth, 500);
        EXPECT_EQ(G().editor.captureHeight, 300);
        const bmp::Bitmap b = bmp::loadBitmapBytes(clip::pictureBmp());
        EXPECT_EQ(b.width, 499);
        EXPECT_EQ(b.height, 299);
        EXPECT_EQ(b.pixel(2, 2) & 0xFFFFFF, 0xFF00FF) << "the picture starts at the press point";
        EXPECT_EQ(b.pixel(100, 100) & 0xFFFFFF, 0x10C020);
        EXPECT_TRUE(G().editor.captureScreenPicture.empty()) << "the frozen screen is freed";
        EXPECT_EQ(G().editor.shotState, 1);
        EXPECT_EQ(ui::windowWidth(G().editor.shotWindow), 949);
        EXPECT_EQ(ui::windowHeight(G().editor.shotWindow), 480);
        QWidget* group = child(tool, "分组框1");
        EXPECT_EQ(group->width(), 518);
        EXPECT_EQ(group->height(), 440);
        EXPECT_EQ(child(tool, "分组框8")->x(), 534);
        EXPECT_EQ(child(tool, "分割画板")->size(), QSize(500, 300));

        // A smaller capture keeps the grown window; a right click cancels.
        capture::setGrabHook([&] { return screenWith(mark.picture(), 0, 0); });
        captureWith(tool, "按钮10", [&](QWidget* canvas) { drag(canvas, QPoint(10, 10), QPoint(110, 70)); });
        EXPECT_EQ(G().editor.captureWidth, 100);
        EXPECT_EQ(G().editor.captureHeight, 60);
        EXPECT_EQ(bmp::loadBitmapBytes(clip::pictureBmp()).width, 99);
        EXPECT_EQ(bmp::loadBitmapBytes(clip::pictureBmp()).height, 59);
        EXPECT_EQ(child(tool, "分组框1")->width(), 518);
        EXPECT_EQ(child(tool, "分割画板")->size(), QSize(100, 60));
        const std::string before = clip::pictureBmp();
        captureWith(tool, "按钮2", [&](QWidget* canvas) {
            mouse(canvas, QEvent::MouseButtonPress, QPoint(30, 30), Qt::LeftButton, Qt::LeftButton);
            mouse(canvas, QEvent::MouseMove, QPoint(90, 90), Qt::NoButton, Qt::LeftButton);
            mouse(canvas, QEvent::MouseButtonPress, QPoint(90, 90), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
        });
        EXPECT_EQ(clip::pictureBmp(), before) << "a right click leaves the clipboard";
        EXPECT_EQ(G().editor.captureWidth, 100);
        EXPECT_EQ(G().editor.captureDragging, 0);
        // A click without a drag: no picture, the clipboard and size stay.
        captureWith(tool, "按钮2", [&](QWidget* canvas) { drag(canvas, QPoint(40, 40), QPoint(40, 40)); });
        EXPECT_EQ(clip::pictureBmp(), before);
        EXPECT_EQ(G().editor.captureWidth, 100);
    });
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ShotTool, CtrlLocksTheColumnShiftFreesItAndArrowsNudgeTheCursor) {
    pic::Canvas mark(400, 300);
    mark.setBackColour(0xFFFFFF);
    mark.clear();
    for (int x = 0; x < 400; ++x) mark.fillRect(x, 0, 1, 300, x);  // a column's blue is its x
    capture::setGrabHook([&] { return screenWith(mark.picture(), 0, 0); });
    withTool([&](QWidget* tool) {
        captureWith(tool, "按钮10", [&](QWidget* canvas) {
            // Ctrl alone locks the column at 50 and forbids rows above 40.
            mouse(canvas, QEvent::MouseMove, QPoint(50, 40), Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
            mouse(canvas, QEvent::MouseMove, QPoint(80, 20), Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
            EXPECT_EQ(G().editor.captureCursor.x, 50);
            EXPECT_EQ(G().editor.captureCursor.y, 40);
            // The magnifier stands beside the cursor, its cross lines drawn.
            EXPECT_EQ(child(canvas->window(), "画板2")->pos(), QPoint(100, 90));
            mouse(canvas, QEvent::MouseMove, QPoint(80, 60), Qt::NoButton, Qt::NoButton,
                  Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(G().editor.captureCursor.x, 50) << "Ctrl+Shift keeps the lock";
            // The move with Shift still finds the cursor held; it frees it for the next.
            mouse(canvas, QEvent::MouseMove, QPoint(81, 61), Qt::NoButton, Qt::NoButton, Qt::ShiftModifier);
            EXPECT_EQ(G().editor.captureCursor.x, 50);
            mouse(canvas, QEvent::MouseMove, QPoint(82, 30), Qt::NoButton, Qt::NoButton);
            EXPECT_EQ(G().editor.captureCursor.x, 82) << "Shift frees";
            EXPECT_EQ(G().editor.captureCursor.y, 30);
            // Press, nudge right and down by arrows, release where the cursor stands.
            mouse(canvas, QEvent::MouseMove, QPoint(100, 100), Qt::NoButton, Qt::NoButton);
            mouse(canvas, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
            mouse(canvas, QEvent::MouseMove, QPoint(200, 150), Qt::NoButton, Qt::LeftButton);
            for (int i = 0; i < 3; ++i) testing_support::pressKey(canvas, Qt::Key_Right);
            testing_support::pressKey(canvas, Qt::Key_Down);
            testing_support::pressKey(canvas, Qt::Key_Left);
            EXPECT_EQ(G().editor.captureRect.right, 202);
            EXPECT_EQ(G().editor.captureRect.bottom, 151);
            // The cross-hair of this button shows on the canvas.
            const pic::Picture shown = G().editor.captureShown;
            EXPECT_EQ(shown.pixel(10, 151), 0x00FF00);
            mouse(canvas, QEvent::MouseButtonRelease, QPoint(200, 150), Qt::LeftButton, Qt::NoButton);
        });
        EXPECT_EQ(G().editor.captureWidth, 102);
        EXPECT_EQ(G().editor.captureHeight, 51);
        const bmp::Bitmap b = bmp::loadBitmapBytes(clip::pictureBmp());
        EXPECT_EQ(b.width, 101);
        EXPECT_EQ(b.height, 50);
        EXPECT_EQ(b.pixel(50, 20) & 0xFF, 150) << "column 100 + 50 of the screen";
    });
}

namespace {

// A second skin, drawn here: bricks, a speckled floor, round goals, crates
// and a keeper, on tiles of 30 pixels.
std::string brickSkinBmp() {
    const int s = 30;
    pic::Canvas c(4 * s, 4 * s);
    auto floorAt = [&](int col, int row) {
        c.fillRect(col * s, row * s, s, s, 0x6E8B5A);
        for (int i = 3; i < s; i += 9) c.fillRect(col * s + i, row * s + (i * 7) % s, 2, 2, 0x55703F);
    };
    auto goalMark = [&](int col, int row) {
        c.fillRect(col * s + 9, row * s + 9, 12, 12, 0xF0F040);
        c.fillRect(col * s + 12, row * s + 12, 6, 6, 0x202020);
    };
    auto crate = [&](int col, int row, int face) {
        c.fillRect(col * s + 2, row * s + 2, s - 4, s - 4, 0x3A2A10);
        c.fillRect(col * s + 5, row * s + 5, s - 10, s - 10, face);
    };
    auto keeper = [&](int col, int row) {
        c.fillRect(col * s + 10, row * s + 3, 10, 8, 0xF0C8A0);
        c.fillRect(col * s + 7, row * s + 11, 16, 12, 0xC02020);
        c.fillRect(col * s + 8, row * s + 23, 5, 5, 0x101010);
        c.fillRect(col * s + 17, row * s + 23, 5, 5, 0x101010);
    };
    auto bricks = [&](int col, int row) {
        c.fillRect(col * s, row * s, s, s, 0x904020);
        for (int y = 0; y < s; y += 7) c.fillRect(col * s, row * s + y, s, 2, 0xD0D0C0);
    };
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) floorAt(col, row);
    keeper(1, 0);
    crate(2, 0, 0xB07830);
    goalMark(0, 1);
    goalMark(1, 1);
    keeper(1, 1);
    crate(2, 1, 0x30A0E0);
    crate(3, 1, 0xA030E0);
    for (int row = 2; row < 4; ++row)
        for (int col = 0; col < 4; ++col) bricks(col, row);
    return c.toBmpBytes();
}

std::vector<std::string> splitRows(const std::string& text, const std::string& separator) {
    std::vector<std::string> rows;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find(separator, at);
        if (end == std::string::npos) end = text.size();
        std::string row = text.substr(at, end - at);
        row.erase(row.find_last_not_of(' ') + 1);
        if (!(end == text.size() && row.empty())) rows.push_back(row);
        at = end + separator.size();
    }
    return rows;
}

const std::vector<std::string> kLevelRows = {"########", "#@ $  .#", "# *  $ #", "#.     #", "########"};

pic::Picture ShotTool::drawnLevel() {
    std::string joined;
    for (const std::string& row : kLevelRows) joined += (joined.empty() ? "" : "/") + row;
    testing_support::putLevel(joined);
    auto& d = G().display;
    d.levelFitsWindow = 0;
    d.boxNumbersOn = 0;
    d.cellSize = 24;
    scaleCellTemplates(24);
    drawCurrentBoard();
    return anim::capture(gameAreaBox());
}

void ShotTool::readCapturedLevel(QWidget* tool, int cols, const std::vector<std::string>& rows, int cell) {
    const int height = static_cast<int>(rows.size());
    type(tool, "宽数字", std::to_string(cols).c_str());
    type(tool, "高数字", std::to_string(height).c_str());
    click(tool, "按钮3");
    ASSERT_EQ(G().editor.shotState, 3);
    ASSERT_EQ(G().editor.shotCellWidth, cell);
    QWidget* grid = child(tool, "分割画板");
    const std::pair<char, const char*> symbols[] = {{'#', "单选框1"}, {'@', "单选框2"}, {'+', "单选框3"},
                                                    {'$', "单选框4"}, {'*', "单选框5"}, {'.', "单选框6"}};
    for (const auto& [symbol, button] : symbols) {
        for (int r = 0; r < height; ++r) {
            const std::size_t c = rows[r].find(symbol);
            if (c == std::string::npos) continue;
            click(tool, button);
            const QPoint at(static_cast<int>(c) * cell + cell / 2, r * cell + cell / 2);
            mouse(grid, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            mouse(grid, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            break;
        }
    }
    click(tool, "按钮4");
    EXPECT_EQ(splitRows(clip::text(), "\r\n"), rows);
    std::string shown = clip::text();
    std::erase(shown, '\r');
    EXPECT_EQ(ui::text(G().editor.shotWindow, gbk("编辑框1")), shown) << "the map box shows it";
}

}  // namespace

TEST_F(ShotTool, TurnsScreenshotsOfOurOwnBoardBackIntoTheLevelAtTwoSkinsAndTwoCellSizes) {
    dir.write("brick.bmp", brickSkinBmp());
    for (const bool brick : {false, true}) {
        if (brick) {
            loadSkin(dir.gamePath("brick.bmp"));
            ASSERT_EQ(G().display.skinLoadFailed, 0);
        }
        // Levels 3 and 4 of the default collection, and a board with a keeper on a goal.
        for (const int level : {3, 4, 0}) {
            for (const int cell : {32, 20}) {
                SCOPED_TRACE((brick ? "brick skin, level " : "default skin, level ") + std::to_string(level) +
                             ", cell " + std::to_string(cell));
                if (level > 0) loadLevel(level);
                else testing_support::putLevel(" ######/##+ $ #/#  *$.#/#.  ###/#####");
                auto& d = G().display;
                d.levelFitsWindow = 0;
                G().display.boxNumbersOn = 0;
                d.cellSize = cell;
                scaleCellTemplates(cell);
                drawCurrentBoard();
                const pic::Picture shot = anim::capture(gameAreaBox());
                const std::string board = testing_support::boardText();
                const std::vector<std::string> rows = splitRows(board, "/");
                const int cols = shot.width() / cell;
                ASSERT_EQ(shot.height() / cell, static_cast<int>(rows.size()));
                capture::setGrabHook([&] { return screenWith(shot, 40, 30); });
                withTool([&](QWidget* tool) {
                    captureWith(tool, "按钮2", [&](QWidget* canvas) {
                        drag(canvas, QPoint(40, 30), QPoint(40 + shot.width(), 30 + shot.height()));
                    });
                    readCapturedLevel(tool, cols, rows, cell);
                });
                EXPECT_TRUE(dialogs.boxes.empty()) << (dialogs.boxes.empty() ? "" : u8(dialogs.boxes[0].text));
                dialogs.boxes.clear();
            }
        }
    }
}

// On a scaled screen (the CTest entries scaled_screen_2, scaled_screen_3 and
// scaled_screen_1_5 run this at scales 2, 3 and 1.5) the capture cuts the
// screen's own pixels: a level picture shown 1:1, dragged round from its first
// screen pixel to the one past its last, reaches the clipboard as at scale 1,
// and every cell of it is read.
TEST_F(ShotTool, ALevelPictureShownOneToOneIsCutAtItsOwnSizeAndReadWholeAtAnyScale) {
    EXPECT_DOUBLE_EQ(ui::screenScale(), testing_support::askedScreenScale());
    const std::vector<std::string>& rows = kLevelRows;
    const pic::Picture level = drawnLevel();
    ASSERT_EQ(level.width(), 192);
    ASSERT_EQ(level.height(), 120);
    // At odd screen pixels: half a logical pixel at scale 2.
    const QPoint at(41, 31);
    capture::setGrabHook([&] { return screenWith(level, at.x(), at.y()); });
    withTool([&](QWidget* tool) {
        captureWith(tool, "按钮2", [&](QWidget* canvas) {
            // The frozen screen shows one picture pixel a screen pixel, as
            // the screen showed it (beside the magnifier).
            waitMs(50);
            const double scale = ui::screenScale();
            const QImage shown = QGuiApplication::primaryScreen()->grabWindow(canvas->window()->winId()).toImage();
            const QRect magnifier = child(canvas->window(), "画板2")->geometry();
            const QRectF covered(QPointF(magnifier.topLeft()) * scale, QSizeF(magnifier.size()) * scale);
            int seen = 0, wrong = 0;
            for (int y = 0; y < level.height(); ++y)
                for (int x = 0; x < level.width(); ++x)
                    if (!covered.contains(QPointF(at.x() + x, at.y() + y)) && shown.valid(at.x() + x, at.y() + y)) {
                        ++seen;
                        wrong += static_cast<int>(shown.pixel(at.x() + x, at.y() + y) & 0xFFFFFF) != level.pixel(x, y);
                    }
            EXPECT_GT(seen, level.width() * level.height() / 4) << shown.width() << "x" << shown.height();
            EXPECT_EQ(wrong, 0) << "of " << seen;
            const QPoint from = at, to = at + QPoint(level.width(), level.height());
            using testing_support::sendWindowMouse;
            const auto place = [](QPoint screenPixel) { return QPointF(screenPixel) / ui::screenScale(); };
            sendWindowMouse(canvas, QEvent::MouseMove, place(from), Qt::NoButton, Qt::NoButton);
            sendWindowMouse(canvas, QEvent::MouseButtonPress, place(from), Qt::LeftButton, Qt::LeftButton);
            sendWindowMouse(canvas, QEvent::MouseMove, place(to), Qt::NoButton, Qt::LeftButton);
            EXPECT_EQ(G().editor.captureShown.pixel(to.x(), at.y() + 5), 0xFF0000) << "the rubber band's screen pixel";
            sendWindowMouse(canvas, QEvent::MouseButtonRelease, place(to), Qt::LeftButton, Qt::NoButton);
        });
        EXPECT_EQ(G().editor.captureWidth, 192);
        EXPECT_EQ(G().editor.captureHeight, 120);
        const bmp::Bitmap b = bmp::loadBitmapBytes(clip::pictureBmp());
        ASSERT_EQ(b.width, 191);
        ASSERT_EQ(b.height, 119);
        // The level's own pixels, under the rubber band's top and left lines,
        // which the cut takes as it shows them.
        int differing = 0;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                differing += (b.pixel(x, y) & 0xFFFFFF) != (x == 0 || y == 0 ? 0xFF0000 : level.pixel(x, y));
        EXPECT_EQ(differing, 0);
        readCapturedLevel(tool, 8, rows, 24);
    });
    EXPECT_TRUE(dialogs.boxes.empty()) << (dialogs.boxes.empty() ? "" : u8(dialogs.boxes[0].text));
}

TEST_F(ShotTool, TheSplitFollowsTheBoxesTheArrowsAndTheLocatorBars) {
    pic::Canvas mark(100, 60);
    mark.setBackColour(0x808080);
    mark.clear();
    capture::setGrabHook([&] { return screenWith(mark.picture(), 0, 0); });
    withTool([&](QWidget* tool) {
        click(tool, "按钮3");
        EXPECT_TRUE(dialogs.boxes.empty()) << "nothing captured: the split does nothing";
        click(tool, "按钮1");
        EXPECT_TRUE(dialogs.boxes.empty()) << "no capture in this opening: no locator bars";
        captureWith(tool, "按钮2", [&](QWidget* canvas) { drag(canvas, QPoint(0, 0), QPoint(100, 60)); });

        type(tool, "宽数字", "2");
        click(tool, "按钮3");
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(u8(dialogs.boxes[0].text), "地图规格必须大于等于3×3");
        EXPECT_EQ(u8(dialogs.boxes[0].title), "重新调整规格");
        EXPECT_EQ(ui::text(G().editor.shotWindow, gbk("宽数字")), "3");
        EXPECT_EQ(ui::text(G().editor.shotWindow, gbk("高数字")), "3");
        EXPECT_EQ(G().editor.shotState, 1);

        click(tool, "按钮3");
        EXPECT_EQ(G().editor.shotState, 3);
        EXPECT_EQ(G().editor.shotCellWidth, 33);
        EXPECT_EQ(G().editor.shotCellHeight, 20);
        // The cells of later rows and columns carry the grid line. (Row and
        // column 0 show the rubber band the capture took with the picture.)
        const pic::Picture lined = G().editor.shotGridPicture;
        EXPECT_EQ(lined.pixel(33, 5), 0xFF0000);
        EXPECT_EQ(lined.pixel(5, 20), 0xFF0000);
        EXPECT_EQ(lined.pixel(1, 5), 0x808080);
        EXPECT_EQ(lined.pixel(34, 21), 0x808080);

        click(tool, "按钮7");  // "↓" at "3" stays and splits again
        EXPECT_EQ(ui::text(G().editor.shotWindow, gbk("宽数字")), "3");
        EXPECT_EQ(G().editor.shotState, 3);
        type(tool, "宽数字", "99");
        click(tool, "按钮5");  // "↑" at "99" stays; 100 / 99 rounds to a cell of 1
        EXPECT_EQ(ui::text(G().editor.shotWindow, gbk("宽数字")), "99");
        EXPECT_EQ(G().editor.shotCols, 99);
        EXPECT_EQ(G().editor.shotCellWidth, 1);
        type(tool, "宽数字", "100");
        dialogs.boxes.clear();
        click(tool, "按钮3");
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(u8(dialogs.boxes[0].title), "重新调整规格");
        EXPECT_EQ(G().editor.shotCols, 99) << "past 99 is refused";
        EXPECT_EQ(ui::text(G().editor.shotWindow, gbk("宽数字")), "99");
        type(tool, "宽数字", "3");
        type(tool, "高数字", "3");
        click(tool, "按钮3");

        // The locator bars: the help once, counts from the canvas, a drag.
        dialogs.boxes.clear();
        click(tool, "按钮1");
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(u8(dialogs.boxes[0].title), "操作提示信息");
        QWidget* colBar = child(tool, "纵分隔");
        ASSERT_TRUE(colBar->isVisible());
        EXPECT_EQ(ui::text(G().editor.shotWindow, gbk("宽数字")), "3");  // 100 / 30
        EXPECT_EQ(ui::text(G().editor.shotWindow, gbk("高数字")), "2");  // 60 / 30
        EXPECT_EQ(G().editor.shotState, 2);
        mouse(colBar, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
        mouse(colBar, QEvent::MouseMove, QPoint(-5, 5), Qt::NoButton, Qt::LeftButton);  // to 20
        EXPECT_EQ(colBar->x(), 20);
        EXPECT_EQ(ui::text(G().editor.shotWindow, gbk("宽数字")), "5");
        mouse(colBar, QEvent::MouseMove, QPoint(-25, 5), Qt::NoButton, Qt::LeftButton);  // to 0: refused
        EXPECT_EQ(colBar->x(), 20);
        EXPECT_EQ(ui::text(G().editor.shotWindow, gbk("宽数字")), "5");
        mouse(colBar, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
        click(tool, "按钮1");
        EXPECT_EQ(dialogs.boxes.size(), 1u) << "bars shown: nothing, not even the help";
        type(tool, "高数字", "3");
        click(tool, "按钮3");
        EXPECT_FALSE(colBar->isVisible());
        EXPECT_EQ(G().editor.shotCols, 5);
    });
}

TEST_F(ShotTool, ConfirmsDragsTakesBackUndoesAndCopiesTheMap) {
    // Four kinds of 20-pixel cell: grey, red, and blue with or without a dot.
    pic::Canvas picture(80, 60);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) picture.fillRect(c * 20, r * 20, 20, 20, r == 1 ? 0x2040C0 : 0x808080);
    picture.fillRect(20, 0, 20, 20, 0xC02020);
    picture.fillRect(68, 28, 4, 4, 0xFFFFFF);  // a goal-like mark in cell (2, 4): 4 % of it
    capture::setGrabHook([&] { return screenWith(picture.picture(), 0, 0); });
    withTool([&](QWidget* tool) {
        captureWith(tool, "按钮2", [&](QWidget* canvas) { drag(canvas, QPoint(0, 0), QPoint(80, 60)); });
        type(tool, "宽数字", "4");
        type(tool, "高数字", "3");
        click(tool, "按钮3");
        ASSERT_EQ(G().editor.shotCellWidth, 20);
        QWidget* grid = child(tool, "分割画板");
        auto press = [&](int r, int c, Qt::MouseButton b = Qt::LeftButton) {
            const QPoint at((c - 1) * 20 + 10, (r - 1) * 20 + 10);
            mouse(grid, QEvent::MouseButtonPress, at, b, b);
            mouse(grid, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
        };
        const ui::WindowId w = G().editor.shotWindow;
        auto map = [&] {
            click(tool, "按钮4");
            return clip::text();
        };
        press(1, 1);
        EXPECT_EQ(map(), "    \r\n    \r\n    \r\n") << "no symbol chosen: nothing";

        // Walls by smart recognition: every grey cell but the red one.
        click(tool, "单选框1");
        press(1, 1);
        EXPECT_EQ(map(), "# ##\r\n    \r\n####\r\n");
        EXPECT_EQ(u8(ui::text(w, gbk("分组框1"))), " 截取屏幕关卡源图显示  目前箱子数=0 目标数=0 主角数=0");
        // Goals need 96 %: the cell with the mark (96 % alike) is not taken.
        click(tool, "单选框6");
        press(2, 1);
        EXPECT_EQ(map(), "# ##\r\n... \r\n####\r\n");
        // Undo takes the whole click back, once.
        EXPECT_TRUE(ui::isEnabled(w, gbk("按钮12")));
        click(tool, "按钮12");
        EXPECT_EQ(map(), "# ##\r\n    \r\n####\r\n");
        EXPECT_EQ(u8(ui::text(w, gbk("分组框1"))), " 截取屏幕关卡源图显示  目前箱子数:0目标数=0");
        EXPECT_FALSE(ui::isEnabled(w, gbk("按钮12")));

        // Without the smart recognition a drag confirms cell after cell.
        click(tool, "智能识别选择");
        EXPECT_FALSE(ui::isEnabled(w, gbk("编辑框4")));
        click(tool, "单选框4");
        mouse(grid, QEvent::MouseButtonPress, QPoint(5, 25), Qt::LeftButton, Qt::LeftButton);
        mouse(grid, QEvent::MouseMove, QPoint(25, 25), Qt::NoButton, Qt::LeftButton);
        mouse(grid, QEvent::MouseMove, QPoint(45, 25), Qt::NoButton, Qt::LeftButton);
        mouse(grid, QEvent::MouseButtonRelease, QPoint(45, 25), Qt::LeftButton, Qt::NoButton);
        mouse(grid, QEvent::MouseMove, QPoint(65, 25), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(map(), "# ##\r\n$$$ \r\n####\r\n") << "the release ends the drag";
        // Two players: the message, and both stay.
        click(tool, "单选框2");
        press(2, 4);
        click(tool, "单选框3");
        press(1, 2);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(u8(dialogs.boxes[0].text), "主角数目大于一个,不符合推箱子设计");
        EXPECT_EQ(u8(dialogs.boxes[0].title), "查看原因");
        EXPECT_EQ(u8(ui::text(w, gbk("分组框1"))), " 截取屏幕关卡源图显示  目前箱子数=3 目标数=1 主角数=2");
        // A right click takes a cell back, without a message.
        press(2, 4, Qt::RightButton);
        EXPECT_EQ(map(), "#+##\r\n$$$ \r\n####\r\n");
        EXPECT_EQ(ui::text(w, gbk("编辑框1")), "#+##\n$$$ \n####\n");
        click(tool, "按钮9");
        EXPECT_EQ(clip::text(), "######\r\n##+###\r\n#$$$ #\r\n######\r\n######\r\n");

        // The precision boxes keep to their ranges as typed.
        click(tool, "智能识别选择");
        type(tool, "编辑框4", "0");
        EXPECT_EQ(ui::text(w, gbk("编辑框4")), "1");
        type(tool, "编辑框4", "120");
        EXPECT_EQ(ui::text(w, gbk("编辑框4")), "99");
        type(tool, "编辑框4", "95");
        type(tool, "编辑框5", "6");
        EXPECT_EQ(ui::text(w, gbk("编辑框5")), "4");
    });
}

namespace {

// A PNG of 120 x 90 pixels of one colour, 0x4080C0.
std::string levelPicturePng() {
    pic::Canvas picture(120, 90);
    picture.setBackColour(0x4080C0);
    picture.clear();
    return picture.picture().toPngBytes();
}

}  // namespace

TEST_F(ShotTool, WithoutAScreenGrabAPictureFileCanBeCutInstead) {
    capture::setGrabHook([] { return pic::Picture(); });
    dir.write("level.png", levelPicturePng());
    withTool([&](QWidget* tool) {
        dialogs.answers.push_back(ui::Answer::No);
        click(tool, "按钮2");
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].buttons, ui::Buttons::YesNo);
        EXPECT_EQ(G().editor.shotState, 1) << "the tool goes on without a picture";
        EXPECT_TRUE(G().editor.shotSourceImage.empty());

        dialogs.answers.push_back(ui::Answer::Yes);
        dialogs.fileChoices.push_back(dir.gamePath("level.png"));
        bool cut = false;
        whenShown("ScreenCaptureWindow", [&](QWidget* w) {
            cut = true;
            drag(child(w, "画板1"), QPoint(10, 10), QPoint(60, 40));
        });
        click(tool, "按钮2");
        EXPECT_TRUE(cut);
        const bmp::Bitmap b = bmp::loadBitmapBytes(G().editor.shotSourceImage);
        EXPECT_EQ(b.width, 49);
        EXPECT_EQ(b.height, 29);
        EXPECT_EQ(b.pixel(20, 20), 0x4080C0);
    });
}

// The picture file is read only when it is no larger than the largest
// picture file the picture limits allow. A larger one is refused with the
// message of a file that cannot be read, before any of it is read: here a
// small picture followed by 2 GB of nothing (a sparse file, which costs the
// disk nothing), chosen in a process held to far less memory than its size.
TEST_F(ShotTool, APictureFileLargerThanAnyPictureIsRefusedUnread) {
    capture::setGrabHook([] { return pic::Picture(); });
    dir.write("huge.png", levelPicturePng());
    constexpr std::uintmax_t kFileBytes = std::uintmax_t{2} << 30;
    ASSERT_GT(kFileBytes, static_cast<std::uintmax_t>(pic::kMaxBmpFileBytes));
    std::filesystem::resize_file(std::filesystem::path(dir.native()) / "huge.png", kFileBytes);
    // Room for the tool's own work, far less than the file would take.
    constexpr std::size_t kMemoryHeadroom = std::size_t{200} << 20;
    withTool([&](QWidget* tool) {
        dialogs.answers.push_back(ui::Answer::Yes);
        dialogs.fileChoices.push_back(dir.gamePath("huge.png"));
        {
            const testing_support::MemoryLimit limit(kMemoryHeadroom * testing_support::kSanitizerMemoryFactor);
            click(tool, "按钮2");
        }
        EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{
                                       "无法截取屏幕图像(当前桌面不允许截屏)。\r\n是否打开一个图片文件作为关卡源图？",
                                       "无法读取图片文件:" + u8(files::displayPath(dir.gamePath("huge.png")))}));
        EXPECT_EQ(G().editor.shotState, 1) << "the tool goes on without a picture";
        EXPECT_TRUE(G().editor.shotSourceImage.empty());
        EXPECT_EQ(shownTopLevel("ScreenCaptureWindow"), nullptr);
    });
}

// Under an X server (the CTest entries shot_capture_under_xvfb and
// shot_capture_under_xvfb_at_scale_2 run this case with xvfb-run and the xcb
// platform) the capture window grabs the real screen in its own pixels: a
// window of ours in a known colour shows in the picture, and a drag cuts the
// screen pixels it went over.
TEST_F(ShotTool, UnderXTheCaptureWindowGrabsTheRealScreen) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server (xvfb-run)";
    QWidget marker;
    marker.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    marker.setStyleSheet("background-color: #20C040;");
    marker.setAutoFillBackground(true);
    marker.setGeometry(100, 100, 200, 150);
    marker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&marker));
    waitMs(300);
    const int k = static_cast<int>(ui::screenScale());
    EXPECT_EQ(k, testing_support::askedScreenScale());
    withTool([&](QWidget* tool) {
        captureWith(tool, "按钮2", [&](QWidget* canvas) {
            const pic::Picture screen = G().editor.captureScreenPicture;
            ASSERT_FALSE(screen.empty()) << "the screen was grabbed";
            EXPECT_EQ(screen.width(), ui::screenWidth() * k);
            EXPECT_EQ(screen.pixel(200 * k, 170 * k), 0x20C040) << "our window is in the grab";
            drag(canvas, QPoint(120, 110), QPoint(220, 190));
        });
        EXPECT_EQ(G().editor.captureWidth, 100 * k);
        EXPECT_EQ(G().editor.captureHeight, 80 * k);
        const bmp::Bitmap b = bmp::loadBitmapBytes(clip::pictureBmp());
        EXPECT_EQ(b.width, 100 * k - 1);
        EXPECT_EQ(b.height, 80 * k - 1);
        EXPECT_EQ(b.pixel(50, 40), 0x20C040);
        const std::string before = clip::pictureBmp();
        captureWith(tool, "按钮10", [&](QWidget* canvas) {
            mouse(canvas, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
            mouse(canvas, QEvent::MouseMove, QPoint(50, 50), Qt::NoButton, Qt::LeftButton);
            mouse(canvas, QEvent::MouseButtonPress, QPoint(50, 50), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
        });
        EXPECT_EQ(clip::pictureBmp(), before) << "the right click cancelled";
        EXPECT_EQ(G().editor.captureWidth, 100 * k);
    });
}

TEST_F(ShotTool, AGridSplitInAnEarlierOpeningStillAnswersClicks) {
    pic::Canvas picture(60, 60);
    picture.setBackColour(0x808080);
    picture.clear();
    capture::setGrabHook([&] { return screenWith(picture.picture(), 0, 0); });
    withTool([&](QWidget* tool) {
        captureWith(tool, "按钮2", [&](QWidget* canvas) { drag(canvas, QPoint(0, 0), QPoint(60, 60)); });
        type(tool, "宽数字", "3");
        type(tool, "高数字", "3");
        click(tool, "按钮3");
        ASSERT_EQ(G().editor.shotState, 3);
    });
    withTool([&](QWidget* tool) {
        EXPECT_EQ(G().editor.shotState, 3);
        EXPECT_EQ(G().editor.shotHasCapture, 0);
        EXPECT_TRUE(G().editor.shotCurrentSymbol.empty()) << "no symbol chosen at opening";
        click(tool, "按钮1");
        EXPECT_TRUE(dialogs.boxes.empty()) << "no capture in this opening: no locator bars";
        click(tool, "智能识别选择");  // off: one cell at a time
        click(tool, "单选框1");
        QWidget* grid = child(tool, "分割画板");
        mouse(grid, QEvent::MouseButtonPress, QPoint(30, 30), Qt::LeftButton, Qt::LeftButton);
        mouse(grid, QEvent::MouseButtonRelease, QPoint(30, 30), Qt::LeftButton, Qt::NoButton);
        click(tool, "按钮4");
        EXPECT_EQ(clip::text(), "   \r\n # \r\n   \r\n");
    });
}

namespace {

// Shows a picture at one pixel a screen pixel at (x, y) of the screen, in
// logical pixels of the monitor there, on a window of its own above the rest.
class ShownPicture {
public:
    ShownPicture(const pic::Picture& p, QPoint at, double scale) {
        QImage image(p.width(), p.height(), QImage::Format_RGB32);
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) image.setPixel(x, y, 0xFF000000u | static_cast<unsigned>(p.pixel(x, y)));
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(scale);
        label_.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        label_.setPixmap(pixmap);
        label_.setGeometry(QRect(at, pixmap.deviceIndependentSize().toSize()));
        label_.show();
        exposed_ = QTest::qWaitForWindowExposed(&label_);
        waitMs(300);
    }
    bool exposed() const { return exposed_; }

private:
    QLabel label_;
    bool exposed_ = false;
};

std::string fileBytes(const std::string& native) {
    std::ifstream in(native, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool hasPrefixAndSuffix(const std::string& s, const std::string& prefix, const std::string& suffix) {
    return s.size() >= prefix.size() + suffix.size() && s.rfind(prefix, 0) == 0 &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The desktop's screenshot portal. The CTest entry
// shot_capture_through_portal_under_xvfb runs these on an X server whose
// screen shows nothing while the tool cuts (its grab is all black, as
// XWayland's is on a Wayland desktop) and on a session bus of the test
// program's own, where the fake portal of tests/fake_portal answers.
class ShotPortal : public ShotTool {
protected:
    void SetUp() override {
        ShotTool::SetUp();
        if (QGuiApplication::platformName() != "xcb" || !testing_support::testProgramBus())
            GTEST_SKIP() << "needs an X server and a session bus of its own (shot_capture_through_portal_under_xvfb)";
    }
    void TearDown() override {
        capture::setPortalTimeLimitMs(capture::kPortalTimeLimitMs);
        qunsetenv("XDG_SESSION_TYPE");
        ShotTool::TearDown();
    }
    static const std::string& bus() { return testing_support::testProgramBus()->address(); }
};

using Portal = testing_support::FakeScreenshotPortal;

}  // namespace

// Where the window system gives no picture of the screen, the desktop's
// screenshot portal takes it: the picture it writes is frozen, cut and read
// as a grab is, and stays where the desktop put it. An X screen that grabs
// all black asks the portal; so does a Wayland desktop, whose grab shows our
// own windows (here one of a colour) over black.
TEST_F(ShotPortal, ThePortalsScreenshotIsCutWhereTheGrabIsBlackOrTheDesktopIsWayland) {
    const pic::Picture level = drawnLevel();
    const QPoint at(137, 91);
    const pic::Picture desktop = screenWith(level, at.x(), at.y());
    dir.write("desktop.png", desktop.toPngBytes());
    // The fake portal answers at once: a capture that misses its answer
    // fails in seconds, not at the minute's limit.
    capture::setPortalTimeLimitMs(10000);
    for (const bool wayland : {false, true}) {
        SCOPED_TRACE(wayland ? "a Wayland desktop" : "an X screen that grabs black");
        Portal portal(bus(), Portal::Answer::Picture, dir.native() + "/desktop.png");
        ASSERT_TRUE(portal.ready());
        std::optional<ShownPicture> ours;
        if (wayland) {
            qputenv("XDG_SESSION_TYPE", "wayland");
            pic::Canvas colour(200, 150);
            colour.setBackColour(0x20C040);
            colour.clear();
            ours.emplace(colour.picture(), QPoint(100, 100), 1.0);
            ASSERT_TRUE(ours->exposed());
        }
        withTool([&](QWidget* tool) {
            captureWith(tool, "按钮2", [&](QWidget* canvas) {
                const pic::Picture frozen = G().editor.captureScreenPicture;
                ASSERT_EQ(frozen.width(), desktop.width());
                ASSERT_EQ(frozen.height(), desktop.height());
                EXPECT_EQ(frozen.pixel(200, 170), desktop.pixel(200, 170));
                EXPECT_EQ(frozen.pixel(at.x() + 37, at.y() + 29), level.pixel(37, 29));
                drag(canvas, at, at + QPoint(level.width(), level.height()));
            });
            readCapturedLevel(tool, 8, kLevelRows, 24);
        });
        qunsetenv("XDG_SESSION_TYPE");
        const std::vector<std::string> asked = portal.log(1);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_TRUE(hasPrefixAndSuffix(asked[0], "screenshot tovik_capture_", " modal=true interactive=false"))
            << asked[0];
        EXPECT_EQ(dir.read("desktop.png"), fileBytes(portal.screenshotFile()))
            << "the desktop's screenshot stays where the desktop put it";
        EXPECT_TRUE(dialogs.boxes.empty()) << (dialogs.boxes.empty() ? "" : u8(dialogs.boxes[0].text));
    }
}

// Where neither the grab nor a portal gives the screen (no portal on the
// bus, one that names a file that is not there or one the picture reader
// refuses, one whose user declines, one that does not answer within its
// time), the capture window does not
// open on a black screen: the player is told and offered a picture file.
// A portal still waiting is asked to close its request.
TEST_F(ShotPortal, WhereNoPortalGivesTheScreenThePlayerIsToldAndOfferedAPictureFile) {
    struct Case {
        const char* what;
        std::optional<Portal::Answer> answer;
        const char* file = "";  // the picture it answers with
    };
    const Case cases[] = {{"no portal on the bus", std::nullopt},
                          {"a portal that names a file that is not there", Portal::Answer::MissingFile},
                          {"a portal whose file is no picture", Portal::Answer::Picture, "notes.png"},
                          {"a portal whose user declines", Portal::Answer::Declined},
                          {"a portal that does not answer", Portal::Answer::Never},
                          {"another program on the bus that answers first, with a picture, in the portal's place",
                           Portal::Answer::Forged, "desktop.png"}};
    dir.write("notes.png", "no picture, only words\r\n");
    dir.write("desktop.png", screenWith(drawnLevel(), 137, 91).toPngBytes());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Half a second for the portal that never answers; the others
        // answer at once, before a limit they never meet.
        const bool never = c.answer == Portal::Answer::Never;
        capture::setPortalTimeLimitMs(never ? 500 : 10000);
        std::optional<Portal> portal;
        if (c.answer) {
            portal.emplace(bus(), *c.answer, *c.file ? dir.native() + "/" + c.file : "");
            ASSERT_TRUE(portal->ready());
        }
        dialogs.boxes.clear();
        bool frozen = false;
        withTool([&](QWidget* tool) {
            whenShown("ScreenCaptureWindow", [&](QWidget* w) {
                frozen = true;
                w->close();
            });
            dialogs.answers.push_back(ui::Answer::No);
            QElapsedTimer took;
            took.start();
            click(tool, "按钮2");
            EXPECT_LT(took.elapsed(), 5000 * testing_support::kSanitizerSlowdown);
            EXPECT_TRUE(tool->isVisible());
        });
        EXPECT_FALSE(frozen) << "the capture window froze a screen";
        EXPECT_EQ(dialogs.texts(),
                  std::vector<std::string>{"无法截取屏幕图像(当前桌面不允许截屏)。\r\n是否打开一个图片文件作为关卡源图？"});
        ASSERT_FALSE(dialogs.boxes.empty());
        EXPECT_EQ(dialogs.boxes[0].buttons, ui::Buttons::YesNo);
        EXPECT_TRUE(G().editor.shotSourceImage.empty());
        if (!portal) continue;
        // The portal that never answers is asked to close its request; the
        // others answered, and are asked nothing more.
        const std::vector<std::string> asked = portal->log(never ? 2 : 1);
        ASSERT_EQ(asked.size(), never ? 2u : 1u);
        if (never) {
            const std::string token = asked[0].substr(std::string("screenshot ").size(), asked[0].find(' ', 11) - 11);
            EXPECT_TRUE(hasPrefixAndSuffix(asked[1], "close /org/freedesktop/portal/desktop/request/", "/" + token))
                << asked[1];
        }
    }
}

// On a desktop of two monitors side by side (the CTest entries
// shot_capture_on_two_monitors*, under tests/support/two_monitors.sh, run
// this with the left or the right one primary, and at scale 2) the capture
// covers both: the frozen desktop is both monitors in their places, the
// window covers them, the cursor starts where the pointer is, and a level
// shown on the monitor that is not the primary one is cut and read as on the
// primary one.
TEST_F(ShotTool, OnTwoMonitorsALevelOnTheOtherMonitorIsCutAndRead) {
    if (QGuiApplication::platformName() != "xcb" || QGuiApplication::screens().size() < 2)
        GTEST_SKIP() << "needs an X server of two monitors (tests/support/two_monitors.sh)";
    QScreen* other = nullptr;
    QRect desktop;  // in the screen's own pixels; Qt keeps each monitor's corner in them
    const double k = ui::screenScale();
    for (QScreen* s : QGuiApplication::screens()) {
        desktop |= QRect(s->geometry().topLeft(), s->geometry().size() * k);
        if (s != QGuiApplication::primaryScreen()) other = s;
    }
    ASSERT_NE(other, nullptr);
    const capture::DesktopArea area = capture::desktopArea();
    EXPECT_EQ(QRect(area.left, area.top, area.width, area.height), desktop);
    const QPoint corner = other->geometry().topLeft();
    // The level 30 logical pixels right of and 20 below the other monitor's corner.
    const pic::Picture level = drawnLevel();
    const ShownPicture shown(level, corner + QPoint(30, 20), k);
    ASSERT_TRUE(shown.exposed());
    const QPoint at = corner + QPoint(30, 20) * k - desktop.topLeft();
    QCursor::setPos(corner + QPoint(100, 80));
    waitMs(100);
    withTool([&](QWidget* tool) {
        captureWith(tool, "按钮2", [&](QWidget* canvas) {
            waitMs(100);
            const pic::Picture frozen = G().editor.captureScreenPicture;
            ASSERT_EQ(QSize(frozen.width(), frozen.height()), desktop.size()) << "the frozen desktop";
            int wrong = 0;
            for (int y = 0; y < level.height(); ++y)
                for (int x = 0; x < level.width(); ++x)
                    wrong += frozen.pixel(at.x() + x, at.y() + y) != level.pixel(x, y);
            EXPECT_EQ(wrong, 0) << "the level's pixels in the frozen desktop";
            // The window covers both monitors: each shows its corners of it.
            for (QScreen* s : QGuiApplication::screens()) {
                const QImage seen = s->grabWindow(0).toImage();
                const QPoint from = s->geometry().topLeft() - desktop.topLeft();
                for (const QPoint p : {QPoint(2, 2), QPoint(seen.width() - 3, seen.height() - 3)})
                    EXPECT_EQ(seen.pixel(p) & 0xFFFFFF,
                              static_cast<unsigned>(G().editor.captureShown.pixel(from.x() + p.x(), from.y() + p.y())))
                        << s->name().toStdString() << " at " << p.x() << "," << p.y();
            }
            const QPoint pointer = corner + QPoint(100, 80) * k - desktop.topLeft();
            EXPECT_EQ(G().editor.captureCursor.x, pointer.x());
            EXPECT_EQ(G().editor.captureCursor.y, pointer.y());
            const QPoint to = at + QPoint(level.width(), level.height());
            using testing_support::sendWindowMouse;
            const auto place = [k](QPoint screenPixel) { return QPointF(screenPixel) / k; };
            sendWindowMouse(canvas, QEvent::MouseMove, place(at), Qt::NoButton, Qt::NoButton);
            sendWindowMouse(canvas, QEvent::MouseButtonPress, place(at), Qt::LeftButton, Qt::LeftButton);
            sendWindowMouse(canvas, QEvent::MouseMove, place(to), Qt::NoButton, Qt::LeftButton);
            EXPECT_EQ(G().editor.captureShown.pixel(to.x(), at.y() + 5), 0xFF0000) << "the rubber band";
            EXPECT_EQ(G().editor.captureShown.pixel(at.x() + 5, to.y()), 0xFF0000) << "the rubber band";
            // The magnifier stands right of the cursor, in the window's
            // logical pixels.
            EXPECT_EQ(child(canvas->window(), "画板2")->x(), static_cast<int>(to.x() / k) + 50);
            sendWindowMouse(canvas, QEvent::MouseButtonRelease, place(to), Qt::LeftButton, Qt::NoButton);
        });
        EXPECT_EQ(G().editor.captureWidth, level.width());
        EXPECT_EQ(G().editor.captureHeight, level.height());
        readCapturedLevel(tool, 8, kLevelRows, 24);
    });
    EXPECT_TRUE(dialogs.boxes.empty()) << (dialogs.boxes.empty() ? "" : u8(dialogs.boxes[0].text));
}
