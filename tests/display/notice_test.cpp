#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>

#include "app/globals.h"
#include "display/display_state.h"
#include "display/notice.h"
#include "display/sprites.h"
#include "display_fixture.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"
#include "support/game_fixture.h"
#include "support/input.h"

namespace {

std::vector<int> objectIds() {
    std::vector<int> ids;
    for (int i = 0; i < anim::objectCount(gameAreaBox()); ++i) ids.push_back(anim::objectAt(gameAreaBox(), i));
    return ids;
}

// The object made by the call, 0 when none.
template <typename F>
int objectMadeBy(F f) {
    const std::vector<int> before = objectIds();
    f();
    for (int id : objectIds())
        if (std::find(before.begin(), before.end(), id) == before.end()) return id;
    return 0;
}

// The extent of the black (text) pixels of a picture.
struct Extent {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
};
Extent blackPixels(const pic::Picture& p) {
    Extent e;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (p.pixel(x, y) == 0x000000) {
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
            }
    return e;
}

}  // namespace

class NoticeTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // A small board, 80 x 60: every notice is wider than it.
        test_boards::setBoard({"####", "#@ #", "####"});
        G().display.cellSize = 20;
        drawCurrentBoard();
    }
};

TEST_F(NoticeTest, EveryKindEntersAtItsEdgeCrossesTheBoardAndEnds) {
    struct Case {
        int kind;
        int x, y, angle;
        int dx, dy;  // the direction it travels
    };
    const Case cases[] = {
        {1, 10, 60, 0, 0, -1},
        {2, 10, 10, 180, 0, 1},
        {3, 0, 10, 90, 1, 0},
        {4, 80, 10, 270, -1, 0},
    };
    const std::string text = gbk("主角行走旋转已设置成功");
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        const int box = gameAreaBox();
        const int id = objectMadeBy([&] { showNotice(text, c.kind); });
        ASSERT_NE(id, 0);
        anim::ObjectInfo start = anim::objectInfo(box, id);
        EXPECT_EQ(std::make_pair(start.left, start.top), std::make_pair(c.x, c.y));
        EXPECT_EQ(start.angle, c.angle);
        EXPECT_EQ(start.text, text);
        EXPECT_EQ(start.transparency, 0);
        ASSERT_GT(start.width, 80) << "wider than the board";

        // Follow it to its end: it moves along its way 2 pixels a step and is
        // gone only once no part of it is left on the board.
        anim::ObjectInfo last = start;
        int steps = 0;
        bool sawPartlyInside = false;
        while (anim::objectExists(box, id) && steps < 1000) {
            QTest::qWait(1);
            if (!anim::objectExists(box, id)) break;
            anim::ObjectInfo now = anim::objectInfo(box, id);
            const int moved = (now.left - last.left) * c.dx + (now.top - last.top) * c.dy;
            if (moved != 0) {
                EXPECT_EQ(moved % 2, 0);
                EXPECT_GT(moved, 0);
                EXPECT_EQ(c.dx == 0 ? now.left : now.top, c.dx == 0 ? start.left : start.top) << "stays on its line";
                ++steps;
            }
            if (now.left < 80 && now.top < 60 && now.left + now.width > 0 && now.top + now.height > 0)
                sawPartlyInside = true;
            last = now;
        }
        EXPECT_FALSE(anim::objectExists(box, id)) << "destroyed by itself";
        EXPECT_TRUE(sawPartlyInside);
        // The last place seen touched the board, and one more step of 2 pixels left it.
        const int farEdge = c.dx > 0 ? 80 - last.left : c.dx < 0 ? last.left + last.width
                            : c.dy > 0 ? 60 - last.top : last.top + last.height;
        EXPECT_GE(farEdge, 1);
        EXPECT_LE(farEdge, 2 + 2) << "it crossed the whole board before it ended";
    }
}

TEST_F(NoticeTest, TextReadsUprightWhateverWayItTravels) {
    const int box = gameAreaBox();
    const int id = objectMadeBy([] { showNotice(gbk("横向文字测试"), 3); });
    ASSERT_NE(id, 0);
    anim::setObjectPosition(box, id, 2, 20);  // stop where the whole height shows
    anim::startMovement(box, id, 0, 1);
    const Extent e = blackPixels(anim::capture(box));
    ASSERT_GE(e.right, 0) << "the text is black";
    EXPECT_GT(e.right - e.left, 2 * (e.bottom - e.top)) << "written across, not turned by its 90 degrees";
    EXPECT_LE(e.bottom - e.top, 16);
}

TEST_F(NoticeTest, OtherKindsShowNothingAndALoadTakesNoticesAway) {
    std::vector<int> seen;
    setNoticeWatcher([&](const std::string&, int kind) { seen.push_back(kind); });
    const int before = anim::objectCount(gameAreaBox());
    showNotice("x", 0);
    showNotice("x", 5);
    EXPECT_EQ(anim::objectCount(gameAreaBox()), before);
    EXPECT_EQ(seen, (std::vector<int>{0, 5}));
    setNoticeWatcher(nullptr);

    const int a = objectMadeBy([] { showNotice(gbk("关卡已初始化"), 1); });
    const int b = objectMadeBy([] { showNotice(gbk("关卡已初始化"), 4); });
    ASSERT_TRUE(anim::objectExists(gameAreaBox(), a) && anim::objectExists(gameAreaBox(), b));
    drawCurrentBoard();
    EXPECT_FALSE(anim::objectExists(gameAreaBox(), a));
    EXPECT_FALSE(anim::objectExists(gameAreaBox(), b));
}

TEST_F(NoticeTest, ShortcutsSendNoticesOneBehindTheOther) {
    QWidget* area = testing_support::mainWindowControl("游戏区");
    ASSERT_NE(area, nullptr);
    const int box = gameAreaBox();
    const int first = objectMadeBy([&] { testing_support::pressKey(area, Qt::Key_S, Qt::ControlModifier, 39); });
    ASSERT_NE(first, 0);
    EXPECT_EQ(anim::objectInfo(box, first).text, gbk("主角行走旋转已设置成功"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return anim::objectInfo(box, first).left < 70; }, 2000));
    const int second = objectMadeBy([&] { testing_support::pressKey(area, Qt::Key_S, Qt::ControlModifier, 39); });
    ASSERT_NE(second, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return anim::objectInfo(box, second).left < 80; }, 2000));
    ASSERT_TRUE(anim::objectExists(box, first) && anim::objectExists(box, second)) << "both on their way";
    const anim::ObjectInfo a = anim::objectInfo(box, first), b = anim::objectInfo(box, second);
    EXPECT_EQ(a.top, b.top) << "the same path";
    EXPECT_LT(a.left, b.left) << "the first ahead";
    EXPECT_LT(b.left, 80) << "the second already on the board";
}

// ---------------------------------------------------------------- on the real board

namespace {

// Relative luminance of an 0xRRGGBB colour, as the contrast ratio of WCAG
// defines it.
double luminance(int rgb) {
    auto channel = [](int v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) + 0.0722 * channel(rgb & 0xFF);
}
double contrast(int a, int b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What the glyphs of a notice stand against. Glyph pixels are the notice's
// black where the picture without it is not black; their ground is every
// pixel next to one that the notice left as it was or lightened (a halo).
// The half-tones of the text's own smoothing, darker than the ground they
// stand on, are part of the glyph, not its ground.
struct Ground {
    int glyphPixels = 0;
    double lowest = 1e9;  // the lowest contrast of a glyph with its ground
};
Ground groundOfGlyphs(const pic::Picture& with, const pic::Picture& without) {
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < with.width() && y < with.height(); };
    auto glyph = [&](int x, int y) {
        return inside(x, y) && with.pixel(x, y) == 0x000000 && without.pixel(x, y) != 0x000000;
    };
    Ground g;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            if (!glyph(x, y)) continue;
            ++g.glyphPixels;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (!inside(nx, ny) || glyph(nx, ny)) continue;
                    const int now = with.pixel(nx, ny);
                    if (luminance(now) < luminance(without.pixel(nx, ny))) continue;  // smoothing
                    g.lowest = std::min(g.lowest, contrast(0x000000, now));
                }
        }
    return g;
}

}  // namespace

// The game as it starts, with its own skin and backdrop, on a level with a
// wall row, a row of floor and, above the walls, cells outside the level
// where the backdrop shows.
class NoticeOnTheGameBoard : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        dir.write("qv.txz",
                  "       #######\r\n"
                  "########     #\r\n"
                  "#@$.         #\r\n"
                  "##############\r\n");
        boot();
        ASSERT_EQ(G().app.boardCols, 14);
    }
};

TEST_F(NoticeOnTheGameBoard, ItsTextReadsOnTheWallsTheBackdropAndTheFloor) {
    struct Case {
        const char* ground;
        int row, col;  // the cell the text starts in
    };
    const Case cases[] = {{"wall row", 4, 1}, {"backdrop", 1, 1}, {"floor", 3, 5}};
    const int box = gameAreaBox();
    const int cs = G().display.cellSize;
    const pic::Picture without = anim::capture(box);
    // The notice of Ctrl+D, stopped on its way over each ground in turn.
    const int id = objectMadeBy([] { showNotice(gbk("关卡已复制到剪辑板"), 4); });
    ASSERT_NE(id, 0);
    anim::startMovement(box, id, 0, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ground);
        const anim::ObjectInfo info = anim::objectInfo(box, id);
        ASSERT_LE(info.width, 6 * cs) << "the text fits on its ground";
        anim::setObjectPosition(box, id, (c.col - 1) * cs + 2, (c.row - 1) * cs + (cs - info.height) / 2);
        const pic::Picture with = anim::capture(box);
        if (const char* out = std::getenv("TOVIK_SHOT_DIR")) {
            QImage shot = QImage::fromData(QByteArray::fromStdString(with.toPngBytes()));
            shot.scaled(shot.size() * 4).save(QString::fromStdString(std::string(out) + "/notice-" + c.ground + ".png"));
        }
        const Ground g = groundOfGlyphs(with, without);
        ASSERT_GT(g.glyphPixels, 100) << "the text shows in black";
        EXPECT_GE(g.lowest, 4.5) << "every glyph stands out from what lies around it";
    }
}
