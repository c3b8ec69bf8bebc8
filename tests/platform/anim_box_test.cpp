/*
 * Drives the animation box through its own functions on a real window and checks the outcome by
 * queries, pixels and events. The fixture shows MainWindow, sizes its box to 100 x 60 and
 * registers 10 x 10 red and blue templates; the tests copy templates into objects, change those by
 * id and look again. The window and box ids are the state the helpers share, so they must be set
 * before a template is registered or copied. Timed endings and the pixels on the screen need the
 * event loop to run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QScreen>
#include <QWindow>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <functional>
#include <vector>

#include "platform/anim_box.h"
#include "platform/codepage.h"
#include "platform/ui.h"

namespace {

// clear fills with the back colour, so the colour is set first; it is written 0xRRGGBB.
pic::Picture solid(int w, int h, int rgb) {
    pic::Canvas c(w, h);
    c.setBackColour(rgb);
    c.clear();
    return c.picture();
}

// MainWindow alone, without the game: its gameArea is an animation box.
class AnimBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = ui::loadWindow("MainWindow");
        ASSERT_NE(window, 0);
        ui::showWindow(window);
        // The box is looked up by its name in GBK, hence gbk() here, while the Qt searches below
        // build the same name from UTF-8.
        box = anim::findBox(window, gbk("游戏区"));
        ASSERT_NE(box, 0);
        anim::setBoxSize(box, 100, 60);
        anim::setTemplatePicture(window, "red", solid(10, 10, 0xFF0000));
        anim::setTemplatePicture(window, "blue", solid(10, 10, 0x0000FF));
    }
    // A window left open could be found by the search in mouse(), which goes over the visible
    // top-level windows and keeps the last match.
    void TearDown() override { ui::closeWindow(window); }

    int shownAt(int x, int y) { return anim::capture(box).pixel(x, y); }
    void mouse(QEvent::Type type, int x, int y) {
        QWidget* area = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* a = t->findChild<QWidget*>(QString::fromUtf8("游戏区")); a && t->isVisible()) area = a;
        ASSERT_NE(area, nullptr);
        // A move carries no held button and so reads as hovering, not dragging. sendEvent hands
        // the event over directly and returns when it has been handled, so the tests need no
        // waiting.
        QMouseEvent ev(type, QPointF(x, y), area->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                       type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &ev);
    }

    ui::WindowId window = 0;
    anim::BoxId box = 0;
};

}  // namespace

TEST_F(AnimBoxTest, ObjectsAreCountedFoundTaggedAndDestroyedById) {
    anim::ObjectId a = anim::copyTemplate(box, "red", 0, 0, "1#2");
    anim::ObjectId b = anim::copyTemplate(box, "blue", 10, 0);
    anim::ObjectId c = anim::copyTemplate(box, "red", 20, 0, "x");
    ASSERT_NE(a, 0);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_EQ(anim::objectCount(box), 3);
    EXPECT_EQ(anim::objectAt(box, 0), a);
    EXPECT_EQ(anim::objectAt(box, 2), c);
    // 0 stands for no object: an index past either end gives it, and so does a copy of an unknown
    // template further down.
    EXPECT_EQ(anim::objectAt(box, 3), 0);
    EXPECT_EQ(anim::objectAt(box, -1), 0);
    EXPECT_EQ(anim::objectTag(box, a), "1#2");
    EXPECT_EQ(anim::objectTag(box, b), "");

    anim::destroyObject(box, b);
    anim::destroyObject(box, b);       // gone already: ignored
    anim::destroyObject(box, 999999);  // never existed: ignored
    EXPECT_EQ(anim::objectCount(box), 2);
    EXPECT_FALSE(anim::objectExists(box, b));
    EXPECT_EQ(anim::objectAt(box, 1), c);

    anim::ObjectId d = anim::copyTemplate(box, "red", 0, 0, "x");
    EXPECT_GT(d, c) << "ids are not reused";
    // c and d both carry "x", so two go and a is left for destroyAll.
    EXPECT_EQ(anim::destroyTagged(box, "x"), 2);
    EXPECT_EQ(anim::copyTemplate(box, "no such template", 0, 0), 0);
    anim::destroyAll(box);
    EXPECT_EQ(anim::objectCount(box), 0);
}

TEST_F(AnimBoxTest, TheTagIndexNamesTheFirstObjectOfATagThroughDestroysAndClears) {
    anim::ObjectId first = anim::copyTemplate(box, "red", 0, 0, "2#3");
    anim::copyTemplate(box, "blue", 10, 0);
    anim::ObjectId second = anim::copyTemplate(box, "blue", 20, 0, "2#3");
    anim::ObjectId other = anim::copyTemplate(box, "red", 30, 0, "3#2");
    EXPECT_EQ(anim::findTagged(box, "2#3"), first);
    EXPECT_EQ(anim::findTagged(box, "3#2"), other);
    EXPECT_EQ(anim::findTagged(box, "9#9"), 0);
    EXPECT_EQ(anim::findTagged(box, ""), 0) << "untagged objects are not found by an empty tag";
    anim::destroyObject(box, first);
    // The search has to move on to the next object with the tag rather than lose the tag along
    // with its first holder.
    EXPECT_EQ(anim::findTagged(box, "2#3"), second);
    EXPECT_EQ(anim::destroyTagged(box, "2#3"), 1);
    EXPECT_EQ(anim::findTagged(box, "2#3"), 0);
    EXPECT_EQ(anim::objectCount(box), 2);
    // The objects after a destroyed one keep their ids, places and tags.
    EXPECT_EQ(anim::objectTag(box, other), "3#2");
    EXPECT_EQ(anim::objectInfo(box, other).left, 30);
    anim::ObjectId again = anim::copyTemplate(box, "red", 0, 0, "2#3");
    EXPECT_EQ(anim::findTagged(box, "2#3"), again);
    anim::destroyObjects(box, {again});
    EXPECT_EQ(anim::findTagged(box, "2#3"), 0);
    // Both tags have a live holder before the clear, so an entry left behind in the index would
    // show as an id below.
    anim::copyTemplate(box, "red", 0, 0, "2#3");
    anim::destroyAll(box);
    EXPECT_EQ(anim::findTagged(box, "3#2"), 0);
    EXPECT_EQ(anim::findTagged(box, "2#3"), 0);
}

TEST_F(AnimBoxTest, ListedObjectsAreDestroyedTogetherAndTheRestKeepTheirOrder) {
    std::vector<anim::ObjectId> ids;
    for (int i = 0; i < 6; ++i) ids.push_back(anim::copyTemplate(box, "red", i, 0));
    anim::destroyObject(box, ids[4]);
    anim::destroyObjects(box, {ids[3], ids[0], ids[4], 999999});  // a stale and an unknown id are ignored
    // Five objects were left and the list, in no order, removes only ids[3] and ids[0]: 1, 2 and 5
    // remain in the order they were made.
    ASSERT_EQ(anim::objectCount(box), 3);
    EXPECT_EQ(anim::objectAt(box, 0), ids[1]);
    EXPECT_EQ(anim::objectAt(box, 1), ids[2]);
    EXPECT_EQ(anim::objectAt(box, 2), ids[5]);
    anim::destroyObjects(box, {});
    EXPECT_EQ(anim::objectCount(box), 3);
}

TEST_F(AnimBoxTest, LaterObjectsLieAboveAndLooksFollowTheirSettings) {
    // Black adds nothing to a blend, so the red value alone shows the transparency: half of 255 is
    // about 128, and at 100 only the background is left.
    anim::setBackgroundColour(box, 0x000000);
    anim::ObjectId under = anim::copyTemplate(box, "red", 0, 0);
    anim::copyTemplate(box, "blue", 5, 0);
    EXPECT_EQ(shownAt(2, 2), 0xFF0000);
    EXPECT_EQ(shownAt(7, 2), 0x0000FF) << "the later object covers the earlier";

    anim::ObjectId half = anim::copyTemplate(box, "red", 30, 0);
    anim::setObjectTransparency(box, half, 50);
    int c = shownAt(35, 5);
    EXPECT_NEAR((c >> 16) & 0xFF, 128, 3) << "half transparent over black";
    anim::setObjectTransparency(box, half, 100);
    EXPECT_EQ(shownAt(35, 5), 0x000000);

    // Zoom counts in thousandths: 500 halves the width of 10 to 5.
    anim::setObjectZoom(box, under, 500);
    EXPECT_EQ(anim::objectInfo(box, under).width, 5);

    // A picture red on the left, blue on the right, turned half round.
    pic::Canvas two(10, 10);
    two.fillRect(0, 0, 5, 10, 0xFF0000);
    two.fillRect(5, 0, 5, 10, 0x0000FF);
    anim::setTemplatePicture(window, "two", two.picture());
    anim::ObjectId t = anim::copyTemplate(box, "two", 60, 0);
    EXPECT_EQ(shownAt(61, 5), 0xFF0000);
    // The turn is about the picture's middle: x 61 is column 1 of the picture, where column 8 from
    // the blue side comes to lie.
    anim::setObjectAngle(box, t, 180);
    EXPECT_EQ(shownAt(61, 5), 0x0000FF);

    anim::Template text;
    text.text = "A";
    text.textColour = 0xFFFFFF;
    text.fontPixels = 20;
    anim::setTemplate(window, "label", text);
    anim::ObjectId l = anim::copyTemplate(box, "label", 80, 20);
    EXPECT_GT(anim::objectInfo(box, l).width, 0);
    EXPECT_TRUE(anim::objectPicture(box, l).empty()) << "a text object shows its text";

    std::string bmpBytes = anim::captureBmp(box);
    ASSERT_GT(bmpBytes.size(), 2u);
    EXPECT_EQ(bmpBytes.substr(0, 2), "BM");
}

TEST_F(AnimBoxTest, LifetimeAndMovementEndObjectsByThemselves) {
    anim::ObjectId shortLived = anim::copyTemplate(box, "red", 0, 0);
    anim::setObjectLifetime(box, shortLived, 20);
    anim::ObjectId mover = anim::copyTemplate(box, "blue", 80, 20);
    // The movement follows the object's angle. From x 80 the square has 20 pixels to go until its
    // left edge reaches the box's width of 100.
    anim::setObjectAngle(box, mover, 90);  // to the right
    anim::startMovement(box, mover, 5, 1);
    anim::ObjectId stays = anim::copyTemplate(box, "red", 0, 40);
    // qWaitFor runs the event loop, which the timed endings depend on; 2000 ms is only the limit,
    // and the wait ends as soon as the object is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !anim::objectExists(box, shortLived); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !anim::objectExists(box, mover); }, 2000))
        << "destroyed once wholly outside the box";
    EXPECT_TRUE(anim::objectExists(box, stays));

    anim::Template fading;
    fading.picture = solid(4, 4, 0x00FF00);
    // Copies take this over from the template: no setObjectLifetime call follows.
    fading.lifetimeMs = 20;
    anim::setTemplate(window, "fading", fading);
    anim::ObjectId f = anim::copyTemplate(box, "fading", 0, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !anim::objectExists(box, f); }, 2000)) << "lifetime from the template";
}

TEST_F(AnimBoxTest, ObjectClickEnterAndLeaveNameTheObjectUnderThePointer) {
    std::vector<std::pair<ui::Event, int>> seen;
    // e is taken by value since each handler runs after its round of the loop has ended; seen is
    // shared, so that the order across the four events is kept.
    for (ui::Event e : {ui::Event::ObjectClick, ui::Event::ObjectEnter, ui::Event::ObjectLeave, ui::Event::MouseDown})
        ui::bind(window, gbk("游戏区"), e, [&seen, e](const ui::EventArgs& a) { seen.push_back({e, a.objectId}); });
    anim::ObjectId low = anim::copyTemplate(box, "red", 0, 0);
    anim::ObjectId high = anim::copyTemplate(box, "blue", 5, 0);

    mouse(QEvent::MouseMove, 2, 2);
    // Red spans x 0 to 9 and blue 5 to 14, so 7 lies in both. Passing from one to the other gives
    // the leave of the old before the enter of the new.
    mouse(QEvent::MouseMove, 7, 2);  // both lie here: the upper one counts
    mouse(QEvent::MouseButtonPress, 7, 2);
    mouse(QEvent::MouseMove, 50, 50);
    // Nothing lies here: the press gives MouseDown with id 0 and no ObjectClick. Over an object
    // MouseDown comes first, also with id 0, and ObjectClick follows with the object's id.
    mouse(QEvent::MouseButtonPress, 50, 50);

    std::vector<std::pair<ui::Event, int>> expected = {
        {ui::Event::ObjectEnter, low},  {ui::Event::ObjectLeave, low}, {ui::Event::ObjectEnter, high},
        {ui::Event::MouseDown, 0},      {ui::Event::ObjectClick, high}, {ui::Event::ObjectLeave, high},
        {ui::Event::MouseDown, 0},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(AnimBoxTest, AClickGoesThroughWhatShowsNothingToTheObjectBelow) {
    std::vector<int> clicked;
    ui::bind(window, gbk("游戏区"), ui::Event::ObjectClick, [&](const ui::EventArgs& a) { clicked.push_back(a.objectId); });
    // A 20 x 20 picture whose lower half is clear, drawn at twice its size.
    QImage half(20, 20, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the clear half has to be written too.
    half.fill(Qt::transparent);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) half.setPixel(x, y, qRgba(0, 200, 0, 255));
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    half.save(&buf, "PNG");
    anim::setTemplatePicture(window, "half", pic::Picture::fromBytes(png.toStdString()));
    // At 2000 thousandths the picture covers 40 x 40: rows 0 to 19 show green, rows 20 to 39
    // nothing.
    anim::setTemplateZoom(window, "half", 2000);
    anim::setTemplatePicture(window, "wide", solid(60, 60, 0xFF0000));
    anim::ObjectId below = anim::copyTemplate(box, "wide", 0, 0);
    anim::ObjectId over = anim::copyTemplate(box, "half", 0, 0);
    anim::ObjectId ghost = anim::copyTemplate(box, "blue", 50, 50);
    anim::setObjectTransparency(box, ghost, 100);
    // (39,19) is the last pixel that shows; (5,21) comes from row 10 of the picture, the first
    // clear one. (45,5) is beside the picture, and at (55,55) the wholly transparent blue square
    // lies on top yet takes no click.
    const struct {
        int x, y;
        anim::ObjectId expected;
    } cases[] = {{5, 5, over}, {39, 19, over}, {5, 21, below}, {39, 39, below}, {45, 5, below}, {55, 55, below}};
    for (const auto& c : cases) {
        clicked.clear();
        mouse(QEvent::MouseButtonPress, c.x, c.y);
        EXPECT_EQ(clicked, std::vector<int>{c.expected}) << c.x << "," << c.y;
    }
}

TEST_F(AnimBoxTest, RepaintingOnlyWhatChangedShowsWhatAFullPaintShows) {
    anim::setBoxSize(box, 200, 120);
    QWidget* area = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* a = t->findChild<QWidget*>(QString::fromUtf8("游戏区")); a && t->isVisible()) area = a;
    ASSERT_NE(area, nullptr);
    anim::setBackgroundPicture(box, solid(200, 120, 0x204060));
    std::vector<anim::ObjectId> cells;
    // 12 rows of 20 make 240 objects, numbered row by row: cells[30] is row 1, column 10, at
    // (100,10). The colours alternate like a chessboard, so pixels left in a wrong place stand
    // out.
    for (int y = 0; y < 120; y += 10)
        for (int x = 0; x < 200; x += 10) cells.push_back(anim::copyTemplate(box, (x + y) % 20 ? "red" : "blue", x, y));
    anim::ObjectId text = anim::copyTemplate(box, "red", 30, 30);
    anim::setObjectText(box, text, gbk("推箱子"), 0xFFFFFF);
    QApplication::processEvents();
    // What the player sees: the window's pixels, as the screen holds them.
    auto seen = [&] {
        // Pending paints are carried out first, then the screen is read, which holds what the
        // repaints so far have left there.
        QApplication::processEvents();
        const QPoint at = area->mapTo(area->window(), QPoint(0, 0));
        return area->window()->windowHandle()->screen()->grabWindow(area->window()->winId(), at.x(), at.y(), 200, 120)
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    // grab draws the whole widget anew. Both pictures go to RGB32 because QImage compares the
    // format as well as the pixels.
    auto full = [&] { return area->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    ASSERT_EQ(seen(), full());
    // (75,45) falls across four cells, so the old place and parts of four others need painting. No
    // events run until the next seen(), so the six changes are waiting together when it paints.
    anim::setObjectPosition(box, cells[5], 75, 45);         // a move
    anim::destroyObject(box, cells[30]);                    // a removal shows the background
    anim::setObjectAngle(box, cells[44], 45);                // a turn
    anim::setObjectText(box, text, gbk("推箱子推箱子推箱子"));  // a longer text
    anim::setObjectTransparency(box, cells[60], 50);
    anim::copyTemplate(box, "blue", 133, 77);
    EXPECT_EQ(seen(), full());
    anim::setObjectText(box, text, gbk("推"));  // shorter again: the old text's pixels go
    // A 10 pixel square turned by 45 degrees is about 14 across; turned back, the corners that
    // stuck out must be painted over.
    anim::setObjectAngle(box, cells[44], 0);
    EXPECT_EQ(seen(), full());
}

TEST_F(AnimBoxTest, TextBoundsFollowEveryChangeOfTheTextAndItsFont) {
    anim::Template base;
    base.text = "AB";
    base.fontPixels = 20;
    anim::setTemplate(window, "text", base);
    const anim::ObjectId o = anim::copyTemplate(box, "text", 0, 0);
    const anim::ObjectInfo first = anim::objectInfo(box, o);
    ASSERT_GT(first.width, 0);
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<bool(const anim::ObjectInfo&)> holds;
    };
    // The steps build on one another: they change the one object o in this order, and each is
    // compared with the bounds of "AB" at 20 pixels.
    const std::vector<Case> cases = {
        {"a longer text is wider", [&] { anim::setObjectText(box, o, "ABABAB"); },
         [&](const anim::ObjectInfo& i) { return i.width > first.width && i.height == first.height; }},
        {"the first text again has its first bounds", [&] { anim::setObjectText(box, o, "AB"); },
         [&](const anim::ObjectInfo& i) { return i.width == first.width && i.height == first.height; }},
        {"a second line makes it taller", [&] { anim::setObjectText(box, o, "AB\r\nAB"); },
         [&](const anim::ObjectInfo& i) { return i.width == first.width && i.height > first.height; }},
        {"zoomed to double size", [&] {
             // The text goes back to "AB" before the zoom, since the width is held against that
             // text's. The 2 pixels of slack allow for rounding: a first width of 25, say, has to
             // reach 48.
             anim::setObjectText(box, o, "AB");
             anim::setObjectZoom(box, o, 2000);
         },
         [&](const anim::ObjectInfo& i) { return i.width >= 2 * first.width - 2 && i.height > first.height; }},
        {"zoomed back", [&] { anim::setObjectZoom(box, o, 1000); },
         [&](const anim::ObjectInfo& i) { return i.width == first.width && i.height == first.height; }},
    };
    for (const Case& c : cases) {
        c.change();
        const anim::ObjectInfo now = anim::objectInfo(box, o);
        EXPECT_TRUE(c.holds(now)) << c.what << ": " << now.width << "x" << now.height << " (first " << first.width
                                  << "x" << first.height << ")";
    }
    // A text of a larger font measures larger than the same text in the first.
    anim::Template large = base;
    large.fontPixels = 40;
    anim::setTemplate(window, "large", large);
    const anim::ObjectInfo big = anim::objectInfo(box, anim::copyTemplate(box, "large", 0, 0));
    EXPECT_GT(big.width, first.width);
    EXPECT_GT(big.height, first.height);
}
