// The answer submission window against a results site on 127.0.0.1: the
// four fields as the site decodes them, the site's verdicts, the local
// checks, the pasted moves, the countries and their flags.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "app/globals.h"
#include "online/competition_submit.h"
#include "platform/canvas.h"
#include "platform/canvas_control.h"
#include "platform/codepage.h"
#include "support/board_setup.h"
#include "support/fake_site.h"
#include "support/game_fixture.h"
#include "support/input.h"

using testing_support::FakeReply;
using testing_support::FakeSite;
using testing_support::GameTest;

namespace {

// Field values arrive as GBK bytes while this source is UTF-8, so decoded values pass through here
// before they are compared with a literal.
std::string u8(const std::string& g) { return cp::gbkToUtf8(g); }
QString qs(const char* utf8) { return QString::fromUtf8(utf8); }

// The form as the site reads it: fields split at "&" and "=", then decoded.
std::map<std::string, std::string> decodeForm(const std::string& body) {
    // Turns "%D5" into the single byte 0xD5: stoi reads the two characters after the percent sign
    // in base 16, and i moves past them. A "%" with fewer than two characters behind it stands for
    // itself, so "a%4" stays "a%4"; two characters that start no hex number make stoi throw.
    auto decode = [](const std::string& s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '%' && i + 2 < s.size()) {
                out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                // A bare plus is a space in form encoding; a real plus has to arrive as %2B.
                out += s[i] == '+' ? ' ' : s[i];
            }
        }
        return out;
    };
    std::map<std::string, std::string> fields;
    std::size_t from = 0;
    // The bound includes body.size(), so the part after the last "&" is read even when empty: a
    // stray "&" at the end adds a field with an empty name, which the tests' count of four would
    // show. from then becomes size + 1 and the loop ends.
    while (from <= body.size()) {
        std::size_t amp = body.find('&', from);
        if (amp == std::string::npos) amp = body.size();
        const std::string pair = body.substr(from, amp - from);
        const std::size_t eq = pair.find('=');
        // Only the first "=" divides a pair. Without one, substr(0, npos) takes the whole pair as
        // the name and the value is empty. A repeated name overwrites the earlier value, leaving
        // the map smaller.
        fields[decode(pair.substr(0, eq))] = eq == std::string::npos ? "" : decode(pair.substr(eq + 1));
        from = amp + 1;
    }
    return fields;
}

TEST(SubmitForm, FieldsAreEncodedOneByOne) {
    const std::string name = cp::utf8ToGbk("张&三=x");
    const std::string body = submitFormBody(name, "CN", "a+b@c.d", "uRRd");
    // 张 is the bytes D5 C5 and 三 is C8 FD, hence two escapes for one character. Sent raw, the "&"
    // and "=" inside the name would split off a field "三" and make five fields, and the plus in
    // the address would decode as a space.
    EXPECT_EQ(body, "nickname=%D5%C5%26%C8%FD%3Dx&country=CN&email=a%2Bb%40c.d&lurd=uRRd");
    const auto fields = decodeForm(body);
    EXPECT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields.at("nickname"), name);
    EXPECT_EQ(fields.at("email"), "a+b@c.d");
    EXPECT_EQ(countryCodeAt(0), "CN");
    EXPECT_EQ(countryCodeAt(17), "US");
    // The codes cover indexes 0 to 17, one for each entry of the combo box; an index on either
    // side of that gives an empty code.
    EXPECT_EQ(countryCodeAt(18), "");
    EXPECT_EQ(countryCodeAt(-1), "");
    // The phrase is found inside the page's markup, and the page is handed over as GBK bytes.
    EXPECT_EQ(submitVerdictOf(cp::utf8ToGbk("<p>比赛尚未开始</p>")), SubmitVerdict::NotStarted);
    EXPECT_EQ(submitVerdictOf("Answer NOT correct"), SubmitVerdict::NotCorrect);
    EXPECT_EQ(submitVerdictOf("answer not correct"), SubmitVerdict::Accepted);  // with case
    // Acceptance is the default: a reply with neither phrase counts as accepted, even an empty
    // one.
    EXPECT_EQ(submitVerdictOf(""), SubmitVerdict::Accepted);
}

class SubmitWindow : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Set before a window can post anything, so that the answers go to the fake site's
        // address.
        setenv("TOVIK_RESULTS_SITE", site.address().c_str(), 1);
        area = bootToGameArea();
        ASSERT_NE(area, nullptr);
    }
    void TearDown() override {
        // Later tests in this process would otherwise inherit the address of a site that ends with
        // this fixture.
        unsetenv("TOVIK_RESULTS_SITE");
        GameTest::TearDown();
    }
    // Opens the window from the menu, runs body in it, then closes it.
    void withWindow(const std::function<void(QWidget*)>& body) {
        // A failed ASSERT inside body returns from that lambda alone, so the checks after
        // withWindow still run.
        EXPECT_TRUE(testing_support::whileModalOpen(
            [] { testing_support::triggerMenuItem("提交过关答案_上传答案"); }, body));
    }
    static void fill(QWidget* w, const char* name, const char* email, const char* answer) {
        w->findChild<QLineEdit*>(qs("编辑框2"))->setText(qs(name));
        w->findChild<QLineEdit*>(qs("编辑框3"))->setText(qs(email));
        w->findChild<QPlainTextEdit*>(qs("编辑框1"))->setPlainText(qs(answer));
    }
    // Tests look at the message boxes as soon as this returns, so the click has to carry through
    // the checks, the post and the reply before it comes back.
    static void submit(QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>(qs("按钮1")), Qt::LeftButton); }
    FakeSite site;
    QWidget* area = nullptr;
};

TEST_F(SubmitWindow, PostsTheFourFieldsAndShowsTheSitesVerdict) {
    site.answer("/submit_result.php", {200, "<p>saved</p>"});
    withWindow([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle().toStdString(), "提交比赛过关答案");
        auto* name = w->findChild<QLineEdit*>(qs("编辑框2"));
        QTest::keyClicks(name, qs("Ann&Bo=1 "));
        // insert puts the character at the cursor, behind the typed blank, so the name holds "&",
        // "=", a blank and a two-byte character at once.
        name->insert(qs("李"));  // typed through an input method
        w->findChild<QLineEdit*>(qs("编辑框3"))->setText(qs("ann@example.test"));
        w->findChild<QPlainTextEdit*>(qs("编辑框1"))->setPlainText(qs("uuRRdL"));
        submit(w);
        // The window stays open with its texts.
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->findChild<QLineEdit*>(qs("编辑框2"))->text().toStdString(), "Ann&Bo=1 李");
        w->grab().save(QString::fromStdString(std::string(::testing::TempDir()) + "submit_window.png"));
    });
    const auto requests = site.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& req = requests[0];
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.target, "/submit_result.php");
    const auto fields = decodeForm(req.body);
    EXPECT_EQ(fields.size(), 4u);
    EXPECT_EQ(u8(fields.at("nickname")), "Ann&Bo=1 李");
    EXPECT_EQ(fields.at("country"), "CN");  // the combo box untouched
    EXPECT_EQ(fields.at("email"), "ann@example.test");
    EXPECT_EQ(fields.at("lurd"), "uuRRdL");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "答案已经成功提交到比赛网站!\r\n在当前的基础有更好的推移方案,你可以试下!");
    EXPECT_EQ(dialogs.titles()[0], "谢谢参与");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Information);
}

TEST_F(SubmitWindow, VerdictsAndFailuresEachHaveTheirMessage) {
    struct Case {
        FakeReply reply;
        const char* text;
        const char* title;
        ui::Icon icon = ui::Icon::Error;
    };
    const Case cases[] = {
        {{200, cp::utf8ToGbk("比赛尚未开始")}, "不在比赛时间,不接收答案信息", "比赛尚未开始"},
        {{200, "Your answer is NOT correct."}, "答案提交失败,请重新检查您的LURD答案,再提交!", "发现不正确的答案"},
        {{404, "gone"}, "答案没有提交到比赛网站：\r\n网站回复错误：HTTP 404", "提交失败"},
        {{503, ""}, "答案没有提交到比赛网站：\r\n网站回复错误：HTTP 503", "提交失败"},
        // A page in UTF-8 that says so is read as such.
        {{200, "<html><head><meta charset=\"UTF-8\"></head><p>比赛尚未开始</p></html>"}, "不在比赛时间,不接收答案信息",
         "比赛尚未开始"},
        // A reply that cannot be read: the answer went out, the verdict is unknown.
        {{200, cp::utf8ToGbk("比赛尚未开始"), 0, {{"Content-Type", "text/html; charset=utf-8"}}},
         "答案已经发送，但比赛网站的回复无法读取，不知道是否提交成功：\r\n网站的回复不是有效的utf-8文字，无法读取",
         "提交结果不明", ui::Icon::Warning},
    };
    // One window serves all the cases: its texts stay after a submission, so they are filled in
    // once and only the site's answer changes.
    withWindow([&](QWidget* w) {
        fill(w, "abc", "a@b.c", "R");
        for (const Case& c : cases) {
            site.answer("/submit_result.php", c.reply);
            // Boxes pile up in the list; clearing it makes the count of one speak for this
            // submission.
            dialogs.boxes.clear();
            submit(w);
            ASSERT_EQ(dialogs.boxes.size(), 1u) << c.text;
            EXPECT_EQ(dialogs.texts()[0], c.text);
            EXPECT_EQ(dialogs.titles()[0], c.title);
            EXPECT_EQ(dialogs.boxes[0].icon, c.icon);
        }
    });
    // Six cases, six posts: a failed answer is not sent again by itself.
    EXPECT_EQ(site.requests().size(), std::size(cases));
}

TEST_F(SubmitWindow, EmptyBoxesAreRefusedBeforeAnythingIsSent) {
    site.answer("/submit_result.php", {200, "ok"});
    withWindow([&](QWidget* w) {
        // Each row empties one box and fills the other two, so the message can come from that
        // box's check alone.
        const struct {
            const char *name, *email, *answer, *text, *title;
        } cases[] = {
            {"", "a@b.c", "R", "用户名称不能为空!", "用户名错误"},
            {"abc", "", "R", "联系方式不能为空!", "电子信箱错误"},
            {"abc", "a@b.c", "", "答案内容不能为空", "答案错误"},
        };
        for (const auto& c : cases) {
            fill(w, c.name, c.email, c.answer);
            dialogs.boxes.clear();
            submit(w);
            ASSERT_EQ(dialogs.boxes.size(), 1u);
            EXPECT_EQ(dialogs.texts()[0], c.text);
            EXPECT_EQ(dialogs.titles()[0], c.title);
            EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
        }
        // Blanks alone are no empty box.
        fill(w, " ", " ", " ");
        dialogs.boxes.clear();
        submit(w);
    });
    // The three refused rows sent nothing; the single post is the row of blanks.
    EXPECT_EQ(site.requests().size(), 1u);
}

// The site reads GBK alone: a character GBK lacks, typed into any box, is
// named before anything is sent (it went out as "?", and the site's
// verdict followed). Characters GBK has go out as GBK writes them.
TEST_F(SubmitWindow, CharactersTheSiteCannotReadAreNamedBeforeAnythingIsSent) {
    site.answer("/submit_result.php", {200, "ok"});
    withWindow([&](QWidget* w) {
        // The first row holds 😀 twice yet the message names it once, followed by 𠀀, in order of
        // first appearance; 李 and the blank are not named, as GBK has both.
        const struct {
            const char *name, *email, *answer, *text;
        } cases[] = {
            {"李😀 😀𠀀", "a@b.c", "R", "用户名称中有比赛网站无法接收的字符：😀𠀀"},
            {"abc", "a𠀀@b.c", "R", "联系方式中有比赛网站无法接收的字符：𠀀"},
            {"abc", "a@b.c", "RR😀", "答案内容中有比赛网站无法接收的字符：😀"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            fill(w, c.name, c.email, c.answer);
            dialogs.boxes.clear();
            submit(w);
            ASSERT_EQ(dialogs.boxes.size(), 1u);
            EXPECT_EQ(dialogs.texts()[0], std::string(c.text) + "\r\n比赛网站只接收GBK编码的文字，请修改后再提交");
            EXPECT_EQ(dialogs.titles()[0], "答案没有提交");
            EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
        }
        // Looked at before the good submission, so that the refused rows alone are judged.
        EXPECT_TRUE(site.requests().empty());
        fill(w, "李€", "a@b.c", "R");
        submit(w);
    });
    const auto requests = site.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(decodeForm(requests[0].body).at("nickname"), cp::utf8ToGbk("李€"));
}

TEST_F(SubmitWindow, PasteAppendsTheMovesAndCountriesShowTheirFlags) {
    // The slashes part the rows. The player starts at column 1, row 1; right to column 2 and down
    // to row 2 both meet floor, as the box stands at column 3, so the moves are "rd" in small
    // letters, which LURD uses for steps without a push.
    testing_support::putLevel("#######/#@   .#/#  $  #/#######");
    testing_support::pressKey(area, Qt::Key_Right);
    testing_support::pressKey(area, Qt::Key_Down);
    site.answer("/submit_result.php", {200, "ok"});
    withWindow([&](QWidget* w) {
        auto* paste = w->findChild<QPushButton*>(qs("按钮2"));
        QTest::mouseClick(paste, Qt::LeftButton);
        QTest::mouseClick(paste, Qt::LeftButton);
        EXPECT_EQ(w->findChild<QPlainTextEdit*>(qs("编辑框1"))->toPlainText().toStdString(), "rdrd");

        auto* flag = w->findChild<QLabel*>(qs("图片框1"));
        auto* combo = w->findChild<QComboBox*>(qs("组合框1"));
        ASSERT_EQ(combo->count(), 18);
        EXPECT_EQ(combo->itemText(13).toStdString(), "CzechRepublic捷克CZ");
        EXPECT_EQ(combo->currentIndex(), 0);
        const QImage cn = flag->pixmap().toImage();
        ASSERT_FALSE(cn.isNull());
        EXPECT_EQ(cn.size(), QSize(24, 24));
        EXPECT_GT(qRed(cn.pixel(20, 16)), 180);  // red field
        combo->setCurrentIndex(14);  // Japan: white with a red disc
        const QImage jp = flag->pixmap().toImage();
        // Green tells the two apart: white and the red disc both have a high red value, but only
        // white has a high green one.
        EXPECT_GT(qGreen(jp.pixel(2, 6)), 200);
        EXPECT_LT(qGreen(jp.pixel(12, 12)), 80);
        fill(w, "abc", "a@b.c", "R");
        submit(w);
    });
    ASSERT_EQ(site.requests().size(), 1u);
    EXPECT_EQ(decodeForm(site.requests()[0].body).at("country"), "JP");
    // A new window starts from China again.
    withWindow([&](QWidget* w) {
        fill(w, "abc", "a@b.c", "R");
        submit(w);
    });
    // The site kept both posts, so index 1 is the second window's.
    EXPECT_EQ(decodeForm(site.requests()[1].body).at("country"), "CN");
}

}  // namespace
