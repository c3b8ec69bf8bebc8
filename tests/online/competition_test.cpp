// The competition commands of the booted game against a site on 127.0.0.1:
// level files, their opening, the times message, the submission lists and
// every failure that must leave the player's files alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <string>

#include "app/globals.h"
#include "app/settings.h"
#include "online/competition.h"
#include "online/http_client.h"
#include "online/online_state.h"
#include "platform/codepage.h"
#include "platform/http.h"
#include "platform/ui.h"
#include "support/fake_site.h"
#include "support/game_fixture.h"
#include "support/input.h"

using testing_support::FakeReply;
using testing_support::FakeSite;
using testing_support::GameTest;

namespace {

// The game's strings hold GBK bytes while the literals in these tests are UTF-8, so a value goes
// through this conversion before it is compared with Chinese text.
std::string u8(const std::string& g) { return cp::gbkToUtf8(g); }

// Rows of a level are joined by "|", and the author's escapes spell 张三. The odd values are there
// to be transformed: the comma in "Twin, Peaks", the plus in "张三+Li", and the extra level's two
// titles "Side" and "Kick". The expected files in the first test show what becomes of each.
const std::string kApi =
    "{\"main\":{\"id\":3,\"author\":\"\\u5f20\\u4e09+Li\",\"title\":\"Twin, Peaks\",\"alt_title\":\"B\",\"level\":"
    "\"#######|#@ $ .#|#######\"},\"extra\":{\"id\":4,\"author\":\"Ann\",\"title\":\"Side\",\"alt_title\":"
    "\"Kick\",\"level\":\"#####|#@*.#|#$  #|#####\"}}";
// With both levels null the command turns to the times page instead of writing a file.
const std::string kNoCompetition = "{\"main\":null,\"extra\":null}";
// The message takes what stands between "&nbsp;" and "(Beijing", trailing space included, so the
// begin time is expected as "2027-01-01 00:00 " with a space before the line break. The current
// time is not shown.
const std::string kTimesPage =
    "<ul><li>Begin Time:&nbsp;2027-01-01 00:00 (Beijing Time GMT +8)</li><li>End Time:&nbsp;2027-01-31 23:59 "
    "(Beijing Time GMT +8)</li><li>Current Time: 2026-12-14</li></ul>";

// Boots the game for each test with its competition address pointing at a site inside the test
// program. A test first says what the site answers, then triggers a menu item and looks at the
// recorded dialogs, the run directory and the requests the site received.
class Competition : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The variable must be in place before the game boots. The slash added here has to vanish
        // when the client appends its path: the first test expects the target "/api/competition/",
        // not one that begins with two slashes.
        setenv("TOVIK_COMPETITION_SITE", (site.address() + "/").c_str(), 1);
        boot();
    }
    void TearDown() override {
        // Environment variables belong to the whole process, so one left behind would override the
        // addresses that the settings tests below expect.
        unsetenv("TOVIK_COMPETITION_SITE");
        GameTest::TearDown();
    }
    // A command that opens a modal window may not return until that window closes, so checks on
    // the window belong in body, not after the call.
    void whileModal(const std::function<void()>& open, const std::function<void(QWidget*)>& body) {
        EXPECT_TRUE(testing_support::whileModalOpen(open, body));
    }
    // Calling back() on an empty vector is undefined, hence the test for emptiness: this text is
    // also streamed into failure messages of checks that expect no box.
    std::string lastBoxText() const { return dialogs.boxes.empty() ? "" : u8(dialogs.boxes.back().text); }
    // As a member it exists before SetUp asks for its address, and since GoogleTest builds a new
    // fixture for each test, answers and recorded requests do not carry over.
    FakeSite site;
};

TEST_F(Competition, MainAndExtraLevelsAreWrittenAndOpened) {
    site.answer("/api/competition/", {200, kApi});
    testing_support::triggerMenuItem("看看比赛主关_载入关卡");
    EXPECT_TRUE(dialogs.boxes.empty()) << lastBoxText();
    // Each "|" became CR LF, the comma left the title, and "张三+Li" was split at the plus into the
    // author and author+ lines. The main level's alt_title "B" is not used, and no line break
    // follows the last line.
    EXPECT_EQ(dir.read("xsb/比赛主关.xsb"),
              cp::utf8ToGbk("#######\r\n#@ $ .#\r\n#######\r\ntitle:Twin Peaks\r\nauthor:张三\r\nauthor+:Li"));
    // Writing the file is half of the command; it must also open it, so the board now has the 3
    // rows and 7 columns of the downloaded level.
    const auto& a = G().app;
    EXPECT_EQ(u8(a.collectionFileName), "比赛主关.xsb");
    EXPECT_EQ(a.levelCount, 1);
    EXPECT_EQ(a.boardRows, 3);
    EXPECT_EQ(a.boardCols, 7);
    EXPECT_EQ(u8(a.levelTitle), "Twin Peaks");

    testing_support::triggerMenuItem("看看比赛副关_载入关卡");
    // Here the alt_title does count: "Side" and "Kick" are joined without a space. "Ann" holds no
    // plus, so the author+ line is written with nothing after it.
    EXPECT_EQ(dir.read("xsb/比赛副关.xsb"), "#####\r\n#@*.#\r\n#$  #\r\n#####\r\ntitle:SideKick\r\nauthor:Ann\r\nauthor+:");
    EXPECT_EQ(u8(G().app.collectionFileName), "比赛副关.xsb");
    EXPECT_EQ(G().app.boardRows, 4);
    const auto req = site.requests();
    // The first reply already held both levels, yet the second command asks again. This is an
    // ASSERT because the lines below index into the list.
    ASSERT_EQ(req.size(), 2u);
    EXPECT_EQ(req[0].method, "GET");
    EXPECT_EQ(req[0].target, "/api/competition/");
}

TEST_F(Competition, NoCompetitionShowsTheTimes) {
    site.answer("/api/competition/", {200, kNoCompetition});
    site.answer("/current_comp.php", {200, kTimesPage});
    testing_support::triggerMenuItem("看看比赛主关_载入关卡");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(u8(dialogs.boxes[0].text), "开始时间:2027-01-01 00:00 \r\n结束时间:2027-01-31 23:59 ");
    EXPECT_EQ(u8(dialogs.boxes[0].title), "比赛时间请查看下面,目前无法加载");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Information);
    // The level request is a GET, but the times page is asked for with a POST, and it comes last
    // because the null level has to be seen first.
    EXPECT_EQ(site.requests().back().method, "POST");
    EXPECT_FALSE(dir.exists("xsb/比赛主关.xsb"));

    // A times page that fails or holds no times never shows an empty "开始时间:".
    for (const FakeReply& times : {FakeReply{404, ""}, FakeReply{200, "<html>maintenance</html>"}}) {
        // A new answer for a path replaces the earlier one. The competition path keeps its null
        // reply, so each round gets as far as the times page.
        site.answer("/current_comp.php", times);
        dialogs.boxes.clear();
        testing_support::triggerMenuItem("看看比赛副关_载入关卡");
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
        EXPECT_EQ(lastBoxText().find("开始时间:"), std::string::npos);
    }
}

TEST_F(Competition, FailedDownloadsLeaveTheOldFileAndSaySo) {
    // An earlier level file stands in the way of the download, so a failure that emptied, cut or
    // removed it would show.
    dir.write("xsb/比赛主关.xsb", "#####\r\n#@$.#\r\n#####\r\n");
    const std::string before = dir.read("xsb/比赛主关.xsb");
    const std::string collectionBefore = G().app.collectionFileName;
    // Each reply fails for its own reason: an error status, an empty body, no JSON, a body 10
    // bytes over the limit, a level with the character "x", and an author whose JSON escapes
    // decode to a real line break, which would put "solution:" on a line of its own in the level
    // file.
    const FakeReply replies[] = {
        {404, ""},
        {200, ""},
        {200, "<html>busy</html>"},
        {200, std::string(http::kMaxReplyBytes + 10, ' ')},
        {200, "{\"main\":{\"author\":\"a\",\"title\":\"t\",\"alt_title\":\"\",\"level\":\"#x#|#@#\"},\"extra\":null}"},
        {200, "{\"main\":{\"author\":\"a\\r\\nsolution:\",\"title\":\"t\",\"alt_title\":\"\",\"level\":\"###\"},"
              "\"extra\":null}"},
    };
    for (const FakeReply& reply : replies) {
        site.answer("/api/competition/", reply);
        // The recorded boxes pile up over the rounds, so they are cleared for the count of one to
        // speak of this reply alone.
        dialogs.boxes.clear();
        testing_support::triggerMenuItem("看看比赛主关_载入关卡");
        // Only the first 40 bytes are printed, since one of the bodies is longer than
        // kMaxReplyBytes.
        ASSERT_EQ(dialogs.boxes.size(), 1u) << reply.body.substr(0, 40);
        EXPECT_EQ(u8(dialogs.boxes[0].title), "比赛关卡下载失败");
        EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
        EXPECT_EQ(dir.read("xsb/比赛主关.xsb"), before);
        // The old level must stay the open one too: a failed download changes neither the disk nor
        // the game's state.
        EXPECT_EQ(G().app.collectionFileName, collectionBefore);
    }
}

TEST_F(Competition, SlowReplyTimesOutWhileTheWindowStaysLive) {
    G().online.requestTimeoutSeconds = 1;
    // The reply would come long after the time-out: a busy machine cannot make
    // the wait for it look like the time-out.
    site.answer("/api/competition/", {200, kApi, 30000});
    // Set from inside the ticks, because the item is enabled again by the time the command returns
    // and a check made afterwards could not see it disabled.
    bool disabledMeanwhile = false;
    // The command does not return until its request is over; the ticks can run only if its wait
    // keeps handling events. The result gives the milliseconds taken and the number of ticks.
    const auto [took, ticks] = testing_support::runWhileTicking(
        [] { testing_support::triggerMenuItem("看看比赛主关_载入关卡"); },
        [&](int tick) {
            if (!ui::isEnabled(G().mainWindow, cp::utf8ToGbk("看看比赛副关_载入关卡"))) disabledMeanwhile = true;
            // A second command meanwhile starts no second request.
            if (tick == 5) cmdLoadCompetitionLevel(true);
        });
    // The limit is 1000 ms, and 900 leaves some room for timer rounding. The upper bound of 20000
    // lies well below the reply's delay of 30000, so passing it proves that the reply was not
    // waited for.
    EXPECT_GE(took, 900);
    EXPECT_LT(took, 20000);
    // A wait that blocked the event loop would leave this count near zero.
    EXPECT_GE(ticks, 20);
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(ui::isEnabled(G().mainWindow, cp::utf8ToGbk("看看比赛副关_载入关卡")));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, timeoutMessage());
    // The call made at tick 5 went straight to the command, past the disabled menu item, so the
    // command itself has to refuse a second run.
    EXPECT_EQ(site.requests().size(), 1u);
    EXPECT_FALSE(dir.exists("xsb/比赛主关.xsb"));
}

TEST_F(Competition, QuittingDuringARequestEndsItQuietly) {
    site.answer("/api/competition/", {200, kApi, 30000});
    // The program's own message loop runs; the player quits 200 ms into the request.
    qint64 took = -1;
    // Queued with no delay so that it runs inside exec() below: the request's wait is then nested
    // in the program's own loop, as in a real run.
    QTimer::singleShot(0, [&] {
        QElapsedTimer clock;
        clock.start();
        testing_support::triggerMenuItem("看看比赛主关_载入关卡");
        took = clock.elapsed();
    });
    // Fires while the request is still waiting, since the reply is 30 seconds away.
    QTimer::singleShot(200, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    // Closing the last window queued one more quit: it must not reach later tests.
    QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
    // The value is still -1 if the command did not return before exec() did, so this checks that
    // quitting unwinds the request first.
    EXPECT_GE(took, 0);
    EXPECT_LT(took, 20000);
    // Quitting is the player's own wish, so it is not reported as a failed download.
    EXPECT_TRUE(dialogs.boxes.empty()) << lastBoxText();
    // The mark of a running request must be cleared on this way out as well, not just after a
    // reply or a time-out.
    EXPECT_EQ(G().online.requestActive, 0);
    EXPECT_FALSE(dir.exists("xsb/比赛主关.xsb"));
}

// "张三" as the site may send it: UTF-8 bytes, GBK bytes.
const std::string kZhangUtf8 = "\xE5\xBC\xA0\xE4\xB8\x89";
// The same two characters take four bytes here and six in UTF-8, so a wrong choice of character
// set changes the file's bytes.
const std::string kZhangGbk = "\xD5\xC5\xC8\xFD";
std::string levelReplyBy(const std::string& author) {
    return "{\"main\":{\"id\":3,\"author\":\"" + author +
           "\",\"title\":\"Peak\",\"alt_title\":\"\",\"level\":\"#######|#@ $ .#|#######\"},\"extra\":null}";
}
// Stops right after "author:" so that a test can append the author's GBK bytes and the empty
// author+ line.
const std::string kLevelFileEnd = "#######\r\n#@ $ .#\r\n#######\r\ntitle:Peak\r\nauthor:";

TEST_F(Competition, RepliesAreReadInTheCharacterSetTheyDeclare) {
    // Declared in the Content-Type header: UTF-8 becomes the GBK the level file holds.
    site.answer("/api/competition/", {200, levelReplyBy(kZhangUtf8), 0, {{"Content-Type", "application/json; charset=UTF-8"}}});
    testing_support::triggerMenuItem("看看比赛主关_载入关卡");
    EXPECT_TRUE(dialogs.boxes.empty()) << lastBoxText();
    // The six UTF-8 bytes of the reply must arrive in the file as the four GBK ones.
    EXPECT_EQ(dir.read("xsb/比赛主关.xsb"), kLevelFileEnd + kZhangGbk + "\r\nauthor+:");
    EXPECT_EQ(u8(G().app.levelAuthor), "张三");

    // Declared nowhere: GBK, as ever.
    site.answer("/api/competition/", {200, levelReplyBy(kZhangGbk)});
    testing_support::triggerMenuItem("看看比赛主关_载入关卡");
    EXPECT_TRUE(dialogs.boxes.empty()) << lastBoxText();
    // The same bytes as after the UTF-8 reply: the file's encoding does not depend on the reply's.
    EXPECT_EQ(dir.read("xsb/比赛主关.xsb"), kLevelFileEnd + kZhangGbk + "\r\nauthor+:");

    // Declared in the page: the times page in UTF-8 with its <meta>.
    site.answer("/api/competition/", {200, kNoCompetition});
    // No header is set for this answer, so the charset in the page's <meta> has to decide. The
    // bytes E5 B9 B4 are 年 in UTF-8, and the message must show that character.
    site.answer("/current_comp.php",
                {200, "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>"
                      "<li>Begin Time:&nbsp;2027\xE5\xB9\xB4 (Beijing Time GMT +8)</li><li>End Time:&nbsp;2028 "
                      "(Beijing Time GMT +8)</li><li>Current Time: 2026</li>"});
    testing_support::triggerMenuItem("看看比赛副关_载入关卡");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(lastBoxText(), "开始时间:2027年 \r\n结束时间:2028 ");
}

TEST_F(Competition, AReplyThatCannotBeReadIsAFailedDownloadAndTheOldFileStays) {
    dir.write("xsb/比赛主关.xsb", "#####\r\n#@$.#\r\n#####\r\n");
    const std::string before = dir.read("xsb/比赛主关.xsb");
    const std::string collectionBefore = G().app.collectionFileName;
    // The first author keeps five of six bytes, one short of a whole 三. In the second, D5 opens a
    // two-byte UTF-8 sequence that C5 cannot continue. The last is plain ASCII and would read well
    // in many character sets, so it is refused for the declared name alone.
    const FakeReply replies[] = {
        // Declared UTF-8, cut inside "三".
        {200, levelReplyBy(kZhangUtf8.substr(0, 5)), 0, {{"Content-Type", "application/json; charset=utf-8"}}},
        // Declared by the page, and no UTF-8.
        {200, "<meta charset=\"utf-8\">" + levelReplyBy(kZhangGbk)},
        // Declared nowhere, and no GBK: a byte that begins no character.
        {200, levelReplyBy("\x80")},
        // A character set the game cannot read.
        {200, levelReplyBy("Ann"), 0, {{"Content-Type", "application/json; charset=koi8-r"}}},
    };
    for (const FakeReply& reply : replies) {
        site.answer("/api/competition/", reply);
        dialogs.boxes.clear();
        testing_support::triggerMenuItem("看看比赛主关_载入关卡");
        ASSERT_EQ(dialogs.boxes.size(), 1u) << reply.body;
        EXPECT_EQ(u8(dialogs.boxes[0].title), "比赛关卡下载失败");
        EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
        // The title is the same for every failed download; the text must name the site's reply as
        // the cause.
        EXPECT_NE(lastBoxText().find("网站的回复"), std::string::npos) << lastBoxText();
        EXPECT_EQ(dir.read("xsb/比赛主关.xsb"), before);
        EXPECT_EQ(G().app.collectionFileName, collectionBefore);
    }
}

// The sites are settings: keys of the settings file, which the environment
// variables still override.
class CompetitionSettings : public GameTest {
protected:
    // Unsets all three whether or not the test set them; unsetenv does nothing for a missing name.
    // The test of the built-in addresses relies on their absence.
    void TearDown() override {
        unsetenv("TOVIK_COMPETITION_SITE");
        unsetenv("TOVIK_RESULTS_SITE");
        unsetenv("TOVIK_HOMEPAGE");
        GameTest::TearDown();
    }
    // The default settings with the three address keys added.
    void writeSettingsWithAddresses() {
        // Has to run before boot() reads the file. One address is written with a final slash and
        // the other without, and both forms must work.
        dir.write("qvtxz.ski", defaultSettingsText() + "competitionsite=" + fromFile.address() +
                                   "/\r\nresultssite=" + fromFile.address() + "\r\nhomepage=http://home.test/\r\n");
    }
    // Two sites, so that the requests each one received tell which address won.
    FakeSite fromFile, fromVariable;
};

TEST_F(CompetitionSettings, TheSettingsFileSaysWhereTheClientGoes) {
    writeSettingsWithAddresses();
    // Kept to compare after the start: reading the added keys must not make the game rewrite the
    // player's file.
    const std::string settings = dir.read("qvtxz.ski");
    fromFile.answer("/api/competition/", {200, kApi});
    boot();
    testing_support::triggerMenuItem("看看比赛主关_载入关卡");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(fromFile.requests().size(), 1u);
    EXPECT_EQ(G().app.levelCount, 1);
    EXPECT_EQ(resultsSiteAddress(), fromFile.address());
    EXPECT_EQ(G().app.homepageAddress, "http://home.test/");
    EXPECT_EQ(G().app.settingSound, 1) << "the other keys still apply";
    EXPECT_EQ(dir.read("qvtxz.ski"), settings);
}

TEST_F(CompetitionSettings, TheVariablesOverrideTheSettingsFile) {
    writeSettingsWithAddresses();
    // The file still names all three addresses, so this passes only if the variables take
    // precedence. The slash is on the results address this time, and the address expected back has
    // none.
    setenv("TOVIK_COMPETITION_SITE", fromVariable.address().c_str(), 1);
    setenv("TOVIK_RESULTS_SITE", (fromVariable.address() + "/").c_str(), 1);
    setenv("TOVIK_HOMEPAGE", "http://variable.test/", 1);
    fromVariable.answer("/api/competition/", {200, kApi});
    boot();
    testing_support::triggerMenuItem("看看比赛主关_载入关卡");
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(fromVariable.requests().size(), 1u);
    EXPECT_TRUE(fromFile.requests().empty());
    EXPECT_EQ(resultsSiteAddress(), fromVariable.address());
    EXPECT_EQ(G().app.homepageAddress, "http://variable.test/");
}

TEST_F(CompetitionSettings, ASettingsFileWithoutTheKeysKeepsTheBuiltInAddresses) {
    boot();  // the default settings file, written at the first start
    EXPECT_EQ(dir.read("qvtxz.ski"), defaultSettingsText());
    EXPECT_EQ(competitionSiteAddress(), "https://competition.tovik.invalid");
    EXPECT_EQ(resultsSiteAddress(), "https://results.tovik.invalid");
    EXPECT_EQ(G().app.homepageAddress, "http://tovik.example/");
    // The built-in addresses name no site of anyone's: their hosts lie under
    // the names reserved for examples and for names that never resolve, so an
    // answer sent before the player sets a site goes nowhere.
    for (const std::string& address : {competitionSiteAddress(), resultsSiteAddress(), G().app.homepageAddress}) {
        std::string host = address.substr(address.find("://") + 3);
        host = host.substr(0, host.find_first_of("/:"));
        // Only the end of the host counts: a name such as "tovik.example.com" would not pass.
        const bool reserved = host.ends_with(".invalid") || host.ends_with(".example");
        EXPECT_TRUE(reserved) << address;
    }
}

// The id becomes the number in the window's title, and the second name is escaped to show that 李四
// is decoded.
const std::string kMainList =
    "{\"id\":128,\"label\":\"x\",\"list\":[{\"time\":\"10:00\",\"name\":\"abc\",\"country\":\"CN\",\"move\":12,"
    "\"push\":5},{\"time\":\"11:30\",\"name\":\"\\u674e\\u56db\",\"country\":\"DE\",\"move\":20,\"push\":7}]}";
const std::string kExtraList =
    "{\"id\":128,\"label\":\"y\",\"list\":[{\"time\":\"09:15\",\"name\":\"zed\",\"country\":\"US\",\"move\":30,"
    "\"push\":9}]}";

TEST_F(Competition, SubmissionListsShowInTheirWindow) {
    site.answer("/api/competition/submission/?t=main", {200, kMainList});
    site.answer("/api/competition/submission/?t=extra", {200, kExtraList});
    whileModal([] { testing_support::triggerMenuItem("完成比赛仓库员列表"); },
               [](QWidget* w) {
                   EXPECT_EQ(w->windowTitle().toStdString(), "Vorlin第128期比赛提交答案列表");
                   auto* mainBox = w->findChild<QPlainTextEdit*>(QString::fromUtf8("编辑框1"));
                   auto* extraBox = w->findChild<QPlainTextEdit*>(QString::fromUtf8("编辑框2"));
                   // An ASSERT inside a lambda leaves only the lambda, which is enough to keep the
                   // null pointer from being used below.
                   ASSERT_NE(mainBox, nullptr);
                   ASSERT_NE(extraBox, nullptr);
                   EXPECT_EQ(mainBox->toPlainText().toStdString(),
                             "提交时间:10:00 推箱者:abc 地区:CN 移动:12 推动:5\n"
                             "提交时间:11:30 推箱者:李四 地区:DE 移动:20 推动:7\n");
                   // The extra list has shorter captions than the main one, 时间 and 推箱 in place of
                   // 提交时间 and 推箱者.
                   EXPECT_EQ(extraBox->toPlainText().toStdString(), "时间:09:15 推箱:zed 地区:US 移动:30 推动:9\n");
                   // Leaves a picture for a person to look at; the result of save is not checked,
                   // so a failed write does not fail the test.
                   w->grab().save(QString::fromStdString(std::string(::testing::TempDir()) + "competition_lists.png"));
               });
    EXPECT_TRUE(dialogs.boxes.empty()) << lastBoxText();
}

TEST_F(Competition, FailedListsStayEmptyWithAMessage) {
    // Nothing is set for the main list's path, and the site answers such a path with 404.
    site.answer("/api/competition/submission/?t=extra", {200, kExtraList});
    // The main list is missing (404): a message, then the window with the extra list alone.
    whileModal([] { testing_support::triggerMenuItem("完成比赛仓库员列表"); },
               [](QWidget* w) {
                   // The number is missing although the extra list holds the id 128: the title
                   // takes it from the main list.
                   EXPECT_EQ(w->windowTitle().toStdString(), "Vorlin第期比赛提交答案列表");
                   EXPECT_EQ(w->findChild<QPlainTextEdit*>(QString::fromUtf8("编辑框1"))->toPlainText(), "");
                   EXPECT_FALSE(w->findChild<QPlainTextEdit*>(QString::fromUtf8("编辑框2"))->toPlainText().isEmpty());
               });
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_NE(lastBoxText().find("主关列表：网站回复错误：HTTP 404"), std::string::npos) << lastBoxText();

    // Both broken or too large: messages and no window.
    site.answer("/api/competition/submission/?t=main", {200, "<html>"});
    // One byte over the limit is enough for the reply to be refused as too large.
    site.answer("/api/competition/submission/?t=extra", {200, std::string(http::kMaxReplyBytes + 1, '[')});
    dialogs.boxes.clear();
    testing_support::triggerMenuItem("完成比赛仓库员列表");
    // Both failures are gathered in one box, which is why the two searches below look in the same
    // text.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_NE(lastBoxText().find("主关列表：比赛网站的回复无法识别"), std::string::npos);
    EXPECT_NE(lastBoxText().find("副关列表：网站的回复超过1MB"), std::string::npos);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(Competition, IntroductionEndsWithTheLoadingNote) {
    testing_support::triggerMenuItem("推箱子比赛简介");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(u8(dialogs.boxes[0].title), "Vorlin推箱子比赛简介");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::None);
    const std::string last = "\r\n加载比赛关卡,必须在比赛时间段内,如需要往期的比赛关卡,可到软件的XSB目录中加载";
    // Compares the tail of the text. If the text were shorter than the note, the unsigned
    // subtraction would wrap and substr would throw, which fails the test as well.
    EXPECT_EQ(lastBoxText().substr(lastBoxText().size() - last.size()), last);
}

}  // namespace
