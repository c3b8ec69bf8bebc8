/*
 * Checks the HTML page that shows a finished recording or a screenshot, the screenshot command
 * that writes picture and page and opens the page, and the byte layout of a captured window
 * bitmap. The fixture starts the game, replaces the desktop's opener with a recorder and sets the
 * values that the pages print. The page tests compare generated bytes with the two fixed HTML
 * pieces and the escaped values between and after them. The screenshot test runs the command
 * several times in one game, so each round first sets the user, empties the recorder and queues
 * its answer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/globals.h"
#include "display/display_state.h"
#include "display/sprites.h"
#include "play/play_state.h"
#include "playback/playback_commands.h"
#include "playback/recording.h"
#include "playback/result_page.h"
#include "playback/screenshot.h"
#include "platform/anim_box.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/process.h"
#include "support/board_setup.h"
#include "support/game_fixture.h"

using testing_support::GameTest;

namespace {

// Stops at "height=" because the picture's height is the first value that varies. The literal is
// UTF-8 here, so it goes through gbk() before it is compared with page bytes: a Chinese character
// takes two bytes there instead of three.
const std::string kHead =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n"
    "<HTML><HEAD><TITLE>关卡截图</TITLE>\r\n"
    "<META http-equiv=Content-Type content=\"text/html; charset=gb2312\">\r\n"
    "<META content=\"MSHTML 6.00.3790.4986\" name=GENERATOR></HEAD>\r\n"
    "<BODY text=#ffffff vLink=#ffffff aLink=#ffffff link=#ffffff bgColor=#000000 \r\n"
    "leftMargin=0 topMargin=0>\r\n"
    "<DIV \r\n"
    "style=\"Z-INDEX: 1; LEFT: 65px; WIDTH: 452px; POSITION: absolute; TOP: 21px; HEIGHT: 74px\"><IMG \r\n"
    "height=\"100%\" src=\"logo.jpg\" width=\"100%\" border=0></DIV>\r\n"
    "<DIV \r\n"
    "style=\"Z-INDEX: 2; LEFT: 66px; WIDTH: 455px; POSITION: absolute; TOP: 207px; HEIGHT: 365px\"><IMG \r\n"
    "height=";
// Runs from just after the picture's width to the opening of the text's FONT tag, whose colour
// attribute comes on the next line of the page.
const std::string kMiddle =
    " border=0></DIV>\r\n"
    "<DIV \r\n"
    "style=\"Z-INDEX: 3; LEFT: 65px; WIDTH: 453px; POSITION: absolute; TOP: 106px; HEIGHT: 87px\"><FONT \r\n"
    "style=\"FONT-WEIGHT: bolder; FONT-SIZE: 9pt\" face=宋体 ";

class ResultPageTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        boot();
        // The lambda holds this fixture's pointer, so the hook must be taken out again in
        // TearDown, before the fixture is destroyed.
        proc::setDesktopOpenHook([this](const std::string& what) {
            opened.push_back(what);
            return true;
        });
        testing_support::setBoard("#########/#@ $  .#/#########");
        auto& g = G();
        // Seven rows of nine cells at 30 pixels make the 270 by 210 picture that the pages state.
        g.app.board = core::Board(7, 9);
        g.display.cellSize = 30;
        // The name and the address below hold &, <, > and quotes, so a value put into the page
        // unescaped fails the comparison.
        g.app.collectionFileName = gbk("老&新<关>.txt");
        g.app.homepageAddress = "http://tovik.example/?a=1&b=\"2\"";
        g.app.currentLevel = 12;
        g.play.moveCount = 105;
        g.play.pushCount = 31;
    }
    void TearDown() override {
        proc::setDesktopOpenHook({});
        GameTest::TearDown();
    }
    std::vector<std::string> opened;
};

TEST_F(ResultPageTest, PagesAreTheFixedFrameWithEscapedValues) {
    // Only the screenshot page prints this caption; the recording page is expected to keep the
    // fixed program name without the bracketed part.
    G().app.baseCaption = gbk("Tovik推箱子<测试>");
    const std::string lines = "\r\ncolor=#ffffff>关卡文件：老&amp;新&lt;关&gt;.txt<BR>关数序列：第12关"
                              "<BR>主角移动：105步 推动箱子：31次";
    const std::string home = "<BR>程序官网：http://tovik.example/?a=1&amp;b=&quot;2&quot;";
    struct Case {
        const char* what;
        std::string page;
        std::string expected;
    };
    // The pages are generated as this array is built, so the caption has to be set before it. With
    // a band of 70 the stated height is 210 + 70 = 280.
    const Case cases[] = {
        {"recording", recordingPage(),
         kHead + "210 src=\"bmp/jietu.gif\" width=270 " + kMiddle + lines + home +
             " (Tovik网）<BR>程序名称：Tovik推箱子<BR>程序作者：Tovik<BR></FONT></DIV></BODY></HTML>"},
        {"screenshot with a named solver's band", screenshotPage(70),
         kHead + "280 src=\"jietu.bmp\" width=270 " + kMiddle + lines + home +
             " (Tovik网）<BR>程序名称：Tovik推箱子&lt;测试&gt;<BR>程序作者：Tovik<BR></FONT></DIV></BODY></HTML>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last byte is a terminating NUL that belongs to the page, so it is cut off before the
        // text comparison and checked by itself below.
        EXPECT_EQ(cp::gbkToUtf8(c.page.substr(0, c.page.size() - 1)), c.expected);
        ASSERT_FALSE(c.page.empty());
        EXPECT_EQ(c.page.back(), '\0');
        // The fixed pieces keep their sizes in the page's own encoding.
        EXPECT_EQ(c.page.substr(0, 612), gbk(kHead.c_str()));
        // The 10 is the length of "width=270 ", which puts the index on the first byte of the
        // second fixed piece.
        const size_t middle = c.page.find("width=270 ") + 10;
        EXPECT_EQ(c.page.substr(middle, 178), gbk(kMiddle.c_str()));
        EXPECT_EQ(c.page.substr(middle + 178, 2), "\r\n");
    }
}

// A name that holds a character GBK lacks (a collection named on the disk, a
// caption) stays whole in GB18030's four bytes, and the page says so: a page
// declared GB2312 would show it as two wrong characters.
TEST_F(ResultPageTest, APageWithCharactersGbkLacksIsDeclaredAsGb18030) {
    G().app.collectionFileName = cp::utf8ToGb18030("表情😀𠀀.txt");
    const std::string page = recordingPage();
    EXPECT_EQ(page.find("charset=gb2312"), std::string::npos);
    EXPECT_NE(page.find("<META http-equiv=Content-Type content=\"text/html; charset=gb18030\">"), std::string::npos);
    // Decoding the page again shows that both characters survived as themselves, not merely that
    // the charset label changed.
    EXPECT_NE(cp::gbkToUtf8(page).find("关卡文件：表情😀𠀀.txt<BR>"), std::string::npos);
}

// The screenshot: the game area as it shows, with or without a caption band
// whose height depends on whether the solver has a name.
TEST_F(ResultPageTest, ScreenshotAddsTheCaptionBandOnRequest) {
    struct Case {
        const char* user;
        ui::Answer answer;
        int band;
    };
    // 匿名 counts as no name, just like an empty user. A real name makes the band 13 pixels higher,
    // the height of one text line.
    const Case cases[] = {{"匿名", ui::Answer::Yes, 57}, {"", ui::Answer::Yes, 57},
                          {"小明", ui::Answer::Yes, 70}, {"小明", ui::Answer::No, 0}};
    const int box = gameAreaBox();
    // Taken before the first command runs, as the reference that the upper part of each saved
    // picture must match.
    const pic::Picture shown = anim::capture(box);
    ASSERT_FALSE(shown.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " band " + std::to_string(c.band));
        G().app.settingUser = gbk(c.user);
        opened.clear();
        // Queued before the command, which asks whether to add the band and would otherwise find
        // no answer prepared for this round.
        dialogs.answers.push_back(c.answer);
        cmdSaveScreenshot();
        const pic::Picture saved = pic::Picture::fromBytes(dir.read("jietu.bmp"));
        ASSERT_EQ(saved.width(), shown.width());
        ASSERT_EQ(saved.height(), shown.height() + c.band);
        // A sample every 7 pixels is enough: 7 and the cell size 30 share no factor, so the
        // samples fall on shifting places within the cells.
        for (int y = 0; y < shown.height(); y += 7)
            for (int x = 0; x < shown.width(); x += 7) ASSERT_EQ(saved.pixel(x, y), shown.pixel(x, y)) << x << "," << y;
        // Each text line of the band leaves black ink inside the band.
        const int h = shown.height();
        // A band of 57 gives four lines (52 <= 55, 65 is too much), one of 70 gives five (65 <=
        // 68), and a band of 0 skips the loop.
        for (int line = 0; line * 13 + 13 <= c.band - 2; ++line) {
            bool ink = false;
            for (int y = h + 3 + line * 13; y < h + 3 + line * 13 + 12 && !ink; ++y)
                for (int x = 4; x < 60 && !ink; ++x) {
                    const int v = saved.pixel(x, y);
                    // A pixel counts as ink when its three channels add up to less than 200, out
                    // of 765 for white; the sum does not depend on the channel order.
                    ink = ((v >> 16) & 255) + ((v >> 8) & 255) + (v & 255) < 200;
                }
            EXPECT_TRUE(ink) << "line " << line;
        }
        EXPECT_EQ(dir.read("bmp.htm"), screenshotPage(c.band));
        // Comparing the whole list also proves that the page was opened exactly once.
        EXPECT_EQ(opened, std::vector<std::string>{files::runDir() + "\\bmp.htm"});
    }
}

}  // namespace

// Builds a scene with known colours, a plain background and one 10 by 10 dot in the bottom-left
// corner, so that single pixels in the file can be predicted.
TEST_F(ResultPageTest, TheWindowBitmapHasTheCaptureLayout) {
    const int box = anim::findBox(G().mainWindow, gbk("游戏区"));
    anim::setBoxSize(box, 270, 210);
    anim::destroyAll(box);
    anim::setBackgroundPicture(box, pic::Picture());
    anim::setBackgroundColour(box, 0x102030);
    pic::Canvas c(10, 10);
    c.setBackColour(0xC08040);
    c.clear();
    anim::setTemplatePicture(G().mainWindow, "dot", c.picture());
    anim::copyTemplate(box, "dot", 0, 200);  // bottom-left corner: the first pixel row
    const std::string b = captureWindowBitmap(box);
    // Reads n bytes as a little-endian number, starting from the highest: 3A 00 00 00 gives 58.
    // Without the cast to unsigned char, a byte such as C0 could be sign-extended and spoil the
    // upper bits.
    auto le = [&b](std::size_t at, int n) {
        std::uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b.at(at + static_cast<std::size_t>(i)));
        return v;
    };
    // 58 bytes before the pixels (14 of file header, 44 from there on) and four per pixel: 58 +
    // 226800 = 226858. It is an ASSERT because the offsets below rely on this size.
    ASSERT_EQ(b.size(), 58u + 270u * 210u * 4u);
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(le(2, 4), b.size());
    EXPECT_EQ(le(6, 4), 0u);
    EXPECT_EQ(le(10, 4), 58u);
    EXPECT_EQ(le(14, 4), 44u);
    EXPECT_EQ(le(18, 4), 270u);
    // A positive height means that the rows are stored from the bottom up, which the pixel checks
    // below depend on.
    EXPECT_EQ(le(22, 4), 210u);
    EXPECT_EQ(le(26, 2), 1u);
    EXPECT_EQ(le(28, 2), 32u);
    EXPECT_EQ(le(30, 4), 0u);
    EXPECT_EQ(le(34, 4), 270u * 210u * 4u);
    EXPECT_EQ(le(54, 4), 0u);  // the colour slot
    EXPECT_EQ(le(58, 4), 0x00C08040u);                    // bottom row first: the dot
    // Column 269 is the last of the bottom row, well to the right of the dot's columns 0 to 9, so
    // it shows the background.
    EXPECT_EQ(le(58 + 4 * 269, 4), 0x00102030u);          // the rest of that row
    EXPECT_EQ(le(b.size() - 4, 4), 0x00102030u);          // the top row ends the file
}
