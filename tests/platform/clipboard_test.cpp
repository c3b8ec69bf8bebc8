#include <gtest/gtest.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/x_selection.h"
#include "support/clipboard_owner.h"
#include "support/memory_limit.h"
#include "support/sanitizers.h"
#include "support/x_input.h"

TEST(Clipboard, TextCrossesBetweenGbkAndTheSystemsUnicode) {
    clip::setText(gbk("推箱子\r\n第二行"));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "推箱子\r\n第二行");
    EXPECT_TRUE(clip::hasText());

    QGuiApplication::clipboard()->setText(QString::fromUtf8("关卡\n€ 𝄞"));
    // Every character comes across: those GBK has as GBK bytes, the clef,
    // which GBK lacks, in GB18030's four, and back whole.
    EXPECT_EQ(clip::text().substr(0, 5), gbk("关卡\n"));
    EXPECT_EQ(clip::text(), cp::utf8ToGb18030("关卡\n€ 𝄞"));
    clip::setText(clip::text());
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "关卡\n€ 𝄞");

    for (bool emptyText : {true, false}) {
        if (emptyText) QGuiApplication::clipboard()->setText(QString());
        else QGuiApplication::clipboard()->clear();
        EXPECT_FALSE(clip::hasText());
        EXPECT_EQ(clip::text(), "");
    }
}

TEST(Clipboard, PicturesCrossAsBmpBytes) {
    pic::Canvas c(8, 6);
    c.fillRect(0, 0, 8, 6, 0x204080);
    c.fillRect(2, 1, 3, 2, 0xF0A010);
    ASSERT_TRUE(clip::setPicture(c.toBmpBytes()));
    EXPECT_TRUE(clip::hasPicture());
    const bmp::Bitmap back = bmp::loadBitmapBytes(clip::pictureBmp());
    ASSERT_EQ(back.width, 8);
    EXPECT_EQ(back.height, 6);
    EXPECT_EQ(back.pixel(0, 0), 0x204080);
    EXPECT_EQ(back.pixel(3, 2), 0xF0A010);

    EXPECT_FALSE(clip::setPicture("not a picture"));
    clip::setText("text");
    EXPECT_FALSE(clip::hasPicture());
    EXPECT_EQ(clip::pictureBmp(), "");
}

// Old Mac programs end lines in a lone CR; every reader of the text must see
// a line end there.
TEST(Clipboard, ALoneCrComesAcrossAsCrLf) {
    struct Case {
        const char* system;
        std::string gbk;
    };
    const Case cases[] = {
        {"#####\r#@$.#\r#####\r", "#####\r\n#@$.#\r\n#####\r\n"},
        {"a\r\nb\n\rc", "a\r\nb\n\r\nc"},
        {"a\r\n\r\n", "a\r\n\r\n"},
        {"\r", "\r\n"},
    };
    for (const Case& c : cases) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.system));
        EXPECT_EQ(clip::text(), c.gbk) << c.system;
        EXPECT_EQ(clip::text([](std::string_view) { return true; }), c.gbk) << c.system;
    }
}

// Web pages indent levels with no-break spaces, which GBK lacks: in the lines
// the caller's test picks they come across as blanks, elsewhere as they are.
TEST(Clipboard, NoBreakSpacesAreBlanksOnlyInTheLinesTheCallerPicks) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8("\u00A0\u00A0###\r\n#\u00A0words\n\u00A0#\u00A0#\rtext"));
    std::vector<std::string> asked;
    const std::string got = clip::text([&](std::string_view line) {
        asked.emplace_back(line);
        return line.find("words") == std::string_view::npos;
    });
    const std::string noBreak = cp::utf8ToGb18030("\u00A0");
    EXPECT_EQ(got, "  ###\r\n#" + noBreak + "words\n # #\r\ntext");
    EXPECT_EQ(asked, (std::vector<std::string>{"  ###", "# words", " # #"})) << "asked only about lines with one";
    EXPECT_EQ(clip::text(), cp::utf8ToGb18030("\u00A0\u00A0###\r\n#\u00A0words\n\u00A0#\u00A0#\r\ntext"))
        << "other text converts as before";
}

// Another program's text on a real X server (the CTest entry
// clipboard_owners_under_xvfb): asked of its owner once, so that an owner
// that never answers costs one wait, not one for each kind of text the
// toolkit would try (fifteen seconds), and one that has gone or dies while
// sending costs none; a text sent whole or in pieces comes across whole.
TEST(Clipboard, UnderXAnotherProgramsTextIsAskedForOnce) {
    if (!testing_support::onX()) GTEST_SKIP() << "needs an X server (xvfb-run)";
    using Owner = testing_support::ClipboardOwner;
    std::string large;
    while (large.size() < 300000) large += "第" + std::to_string(large.size()) + "行 ####\r\n";
    const struct Case {
        const char* what;
        Owner::Kind kind;
        std::string text;
        std::size_t piece;
        bool ownerGone;  // the owner ends before the paste
        int atMostMs;
    } cases[] = {
        {"no owner (the copying program has quit)", Owner::Kind::Answers, "gone", 0, true, 1500},
        {"an owner that never answers", Owner::Kind::Stalls, "", 0, false, 7500},
        {"an owner that dies in the middle of sending", Owner::Kind::Dies, "", 0, false, 1500},
        {"a text sent whole", Owner::Kind::Answers, "推箱子\n#@$.#", 0, false, 1500},
        {"a long text sent in pieces", Owner::Kind::Answers, large, 4096, false, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto owner = std::make_unique<Owner>(c.kind, c.text, c.piece);
        ASSERT_TRUE(owner->owning());
        if (c.ownerGone) owner.reset();
        QElapsedTimer clock;
        clock.start();
        const std::string read = clip::text();
        EXPECT_LT(clock.elapsed(), c.atMostMs);
        const bool answers = c.kind == Owner::Kind::Answers && !c.ownerGone;
        EXPECT_EQ(read, answers ? gbk(c.text) : std::string()) << read.size() << " bytes";
        EXPECT_EQ(clip::hasText(), answers);
    }
}

// Another program may offer its text as one kind alone: each kind the reader
// takes pastes the same text whole, asked for once after the question which
// kinds there are. Chinese and characters GBK lacks come across wherever the
// kind can carry them.
TEST(Clipboard, UnderXEveryKindOfTextPastesWhole) {
    if (!testing_support::onX()) GTEST_SKIP() << "needs an X server (xvfb-run)";
    using Owner = testing_support::ClipboardOwner;
    const std::string everything = "推箱子 #@$.#\n第二关 𠀀😀 Café";
    const std::string chinese = "推箱子 #@$.#\n第二关 Café";
    const std::string latin1 = "Sokoban #@$.#\nCafé";
    // COMPOUND_TEXT as a program in a GB2312 locale writes it: ASCII, GB 2312
    // in the right half, then Latin-1 there.
    const std::string handWritten = "#@$.# \x1b$)A" + gbk("推箱子") + "\x1b-ACaf\xe9";  // GBK holds GB 2312
    const struct Case {
        const char* kind;
        std::string sent;
        std::string read;  // UTF-8
        bool raw = false;
    } cases[] = {
        {"UTF8_STRING", everything, everything},
        {"text/plain;charset=utf-8", everything, everything},
        {"text/plain;charset=UTF-8", everything, everything},
        {"text/plain;charset=GB18030", everything, everything},
        {"COMPOUND_TEXT", everything, everything},
        {"COMPOUND_TEXT", handWritten, "#@$.# 推箱子Café", true},
        {"TEXT", everything, everything},  // answered as COMPOUND_TEXT
        {"TEXT", latin1, latin1},          // answered as STRING
        {"text/plain;charset=GBK", chinese, chinese},
        {"text/plain;charset=gb2312", "推箱子 #@$.#", "推箱子 #@$.#"},
        {"STRING", latin1, latin1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.raw ? " written by hand" : ""));
        Owner::Offer offer;
        offer.kind = c.kind;
        offer.raw = c.raw;
        Owner owner(Owner::Kind::Answers, c.sent, offer);
        ASSERT_TRUE(owner.owning());
        const xsel::TextRead read = xsel::readText(xsel::Selection::Clipboard);
        EXPECT_EQ(read.outcome, xsel::TextRead::Outcome::Text);
        EXPECT_EQ(read.text, c.read);
        EXPECT_EQ(owner.asked(), (std::vector<std::string>{"TARGETS", c.kind}));
        // In the game's own text every character is kept.
        EXPECT_EQ(clip::text(), cp::utf8ToGb18030(c.read));
    }
}

// A program that does not know the question which kinds it offers is asked
// for UTF-8 and then for Latin-1, as before; one that answers the question
// and then hangs costs one wait for both requests together, however long it
// took over the first.
TEST(Clipboard, UnderXAnOwnerThatDoesNotListItsKindsOrHangsAfterListingThem) {
    if (!testing_support::onX()) GTEST_SKIP() << "needs an X server (xvfb-run)";
    using Owner = testing_support::ClipboardOwner;
    const struct Case {
        const char* what;
        Owner::Kind kind;
        const char* offered;
        bool knowsTargets;
        int targetsAfterMs;
        std::vector<std::string> asked;
        const char* read;  // nullptr: no text
        int atMostMs;
    } cases[] = {
        {"UTF-8 without the list", Owner::Kind::Answers, "UTF8_STRING", false, 0, {"TARGETS", "UTF8_STRING"}, "推箱子 😀", 1500},
        {"Latin-1 without the list", Owner::Kind::Answers, "STRING", false, 0,
         {"TARGETS", "UTF8_STRING", "STRING"}, "Café", 1500},
        {"hangs after the list", Owner::Kind::Lists, "UTF8_STRING", true, 0, {"TARGETS", "UTF8_STRING"}, nullptr, 6500},
        {"hangs after a list given late", Owner::Kind::Lists, "COMPOUND_TEXT", true, 3000,
         {"TARGETS", "COMPOUND_TEXT"}, nullptr, 6500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Owner::Offer offer;
        offer.kind = c.offered;
        offer.knowsTargets = c.knowsTargets;
        offer.targetsAfterMs = c.targetsAfterMs;
        Owner owner(c.kind, c.read ? c.read : "推箱子", offer);
        ASSERT_TRUE(owner.owning());
        QElapsedTimer clock;
        clock.start();
        const xsel::TextRead read = xsel::readText(xsel::Selection::Clipboard);
        EXPECT_LT(clock.elapsed(), c.atMostMs);
        EXPECT_EQ(read.outcome, c.read ? xsel::TextRead::Outcome::Text : xsel::TextRead::Outcome::NoText);
        EXPECT_EQ(read.text, c.read ? c.read : "");
        EXPECT_EQ(owner.asked(), c.asked);
    }
}

// A text longer than the reader takes is told as too long, whether the owner
// sends it whole, in pieces it announces truly, or in pieces it announces as
// far fewer bytes (the announced size is a lower bound only) or as four
// gigabytes; nothing is allocated by a size the owner names, so it all reads
// under a memory limit far below the sizes named.
TEST(Clipboard, UnderXATextLongerThanTheReaderTakesIsTooLong) {
    if (!testing_support::onX()) GTEST_SKIP() << "needs an X server (xvfb-run)";
    using Owner = testing_support::ClipboardOwner;
    constexpr std::size_t kTaken = 64 * 1024;
    const std::string text(300000, '#');
    const struct Case {
        const char* what;
        std::size_t piece;
        std::size_t announced;
    } cases[] = {
        {"sent whole", 0, Owner::kOwnSize},
        {"in pieces announced truly", 4096, Owner::kOwnSize},
        {"in pieces announced as one byte", 4096, 1},
        {"in pieces announced as four gigabytes", 4096, 0xFFFFFFF0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xsel::TextRead read;
        {
            Owner owner(Owner::Kind::Answers, text, c.piece, c.announced);
            ASSERT_TRUE(owner.owning());
            const testing_support::MemoryLimit limit((std::size_t{64} << 20) * testing_support::kSanitizerMemoryFactor);
            read = xsel::readText(xsel::Selection::Clipboard, {}, xsel::kAnswerWait, -1, kTaken);
        }
        EXPECT_EQ(read.outcome, xsel::TextRead::Outcome::TooLong);
        EXPECT_EQ(read.text.size(), 0u);
        // The same text within the reader's room comes across whole (one
        // announced as more than the room is refused before it is sent).
        if (c.announced != Owner::kOwnSize && c.announced > text.size()) continue;
        Owner owner(Owner::Kind::Answers, text, c.piece, c.announced);
        ASSERT_TRUE(owner.owning());
        read = xsel::readText(xsel::Selection::Clipboard, {}, xsel::kAnswerWait, -1, text.size());
        EXPECT_EQ(read.outcome, xsel::TextRead::Outcome::Text);
        EXPECT_EQ(read.text, text);
    }
}
