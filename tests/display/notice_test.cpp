#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <map>

#include "app/globals.h"
#include "display/notice.h"
#include "display/sprites.h"
#include "display_fixture.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"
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
