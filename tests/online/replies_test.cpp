// The pure readers of the competition client: marker cutting over GBK text,
// request headers, cookies, the escape decoder and the reply readers.
#include <gtest/gtest.h>

#include <string>

#include "online/competition_replies.h"
#include "online/http_client.h"
#include "online/reply_charset.h"
#include "online/text_cut.h"
#include "platform/codepage.h"

namespace {

std::string u8(const std::string& g) { return cp::gbkToUtf8(g); }
// The literals in this file are UTF-8 while the client works on GBK, so g converts what goes in
// and u8 converts results for comparing and printing.
std::string g(const char* utf8) { return cp::utf8ToGbk(utf8); }

TEST(TextCut, MarkersAreFoundCharacterByCharacter) {
    struct Case {
        std::string text, left, right;
        bool matchCase;
        std::string expected;
    };
    // A search byte by byte would take the second half of this character for a closing brace.
    const std::string cang = "\x82\x7D";  // 倉: its trail byte is "}"
    // A missing marker on either side gives an empty result, not the rest of the text. In the row
    // "{倉}" a search by bytes would stop at 7D and return half a character, and the last row uses
    // the character itself as the left marker.
    const Case cases[] = {
        {"a[x]b", "[", "]", false, "x"},
        {"Title:abc;", "title:", ";", false, "abc"},
        {"Title:abc;", "title:", ";", true, ""},
        {"no marker", "[", "]", false, ""},
        {"[open only", "[", "]", false, ""},
        {"k=\"v\"", "#引号", "#引号", false, "v"},
        {"{" + cang + "}", "{", "}", true, cang},
        {"x" + cang + "A}", cang, "}", false, "A"},
    };
    for (const Case& c : cases) {
        // "#引号" stands for a double quote as a marker: k="v" gives v. It has to be passed in GBK,
        // so the table's UTF-8 spelling is converted here.
        const std::string left = c.left == "#引号" ? gbk("#引号") : c.left;
        const std::string right = c.right == "#引号" ? gbk("#引号") : c.right;
        EXPECT_EQ(textBetween(c.text, left, right, 0, c.matchCase), c.expected) << c.text;
    }
    // A lower-case marker never meets an ASCII trail byte: 朅 is 96 41 ("A").
    EXPECT_EQ(gbkFind("\x96\x41", "a", 0, false), std::string::npos);
    // Only the real brace is replaced; the 7D inside the character stays.
    EXPECT_EQ(gbkReplaceAll("{" + cang + "}", "}", "\r\n"), "{" + cang + "\r\n");
    EXPECT_EQ(textBefore("a=1; path=/", ";"), "a=1");
    // Without the marker the result is empty, not the whole text, so a caller cannot take it for
    // "everything up to the end".
    EXPECT_EQ(textBefore("a=1", ";"), "");
    // Only the blanks at both ends go; the inner one stays.
    EXPECT_EQ(trimSpaces("  a b  "), "a b");
}

TEST(HttpHeaders, CompletedOnlyWhereTheCallerLacksThem) {
    const std::string addr = "http://example.test/a";
    const std::string plain = completeRequestHeaders("", addr, false, "");
    EXPECT_NE(plain.find("Accept: image/gif, "), std::string::npos);
    EXPECT_NE(plain.find("Referer: http://example.test/a\r\n"), std::string::npos);
    EXPECT_NE(plain.find("Accept-Language: zh-cn\r\n"), std::string::npos);
    // A GET carries neither Content-Type nor Content-Length.
    EXPECT_EQ(plain.find("Content-"), std::string::npos);

    // "Accept" is found inside accept-language: neither line is added again.
    const std::string lang = completeRequestHeaders("accept-language: en\r\n", addr, false, "");
    // Compared whole, so it also shows that the caller's own line comes first and that the Referer
    // is still added after it.
    EXPECT_EQ(lang, "accept-language: en\r\nReferer: http://example.test/a\r\n");

    const std::string noRef = completeRequestHeaders("RefererNo", addr, false, "");
    // The search would also hit the word "RefererNo", so the switch itself must be gone from what
    // is sent.
    EXPECT_EQ(noRef.find("Referer"), std::string::npos);

    const std::string post = completeRequestHeaders("", addr, true, "a=1&b=2");
    EXPECT_NE(post.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    // The length is that of the body in bytes: "a=1&b=2" has seven.
    EXPECT_NE(post.find("Content-Length: 7\r\n"), std::string::npos);
    // An empty form gets no Content- line at all, not a length of 0.
    EXPECT_EQ(completeRequestHeaders("", addr, true, "").find("Content-"), std::string::npos);

    // The value is trimmed of its line end and of the blanks on both sides. Without a User-Agent
    // line the default is used.
    EXPECT_EQ(userAgentOf("User-Agent:  mine/1 \r\n"), "mine/1");
    EXPECT_EQ(userAgentOf(""), defaultUserAgent());
    // Only an address without a scheme gets one; https is left as it is.
    EXPECT_EQ(withScheme("example.test/x"), "http://example.test/x");
    EXPECT_EQ(withScheme("https://example.test"), "https://example.test");
}

TEST(HttpHeaders, ReplyCookies) {
    // Each Set-Cookie line gives its first pair and one ";", in the order of the lines. Attributes
    // such as path and HttpOnly are dropped.
    EXPECT_EQ(replyCookiesOf("HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nX: y\r\nSet-Cookie: c=3; HttpOnly\r\n"),
              "a=1;c=3;");
    // A cookie without attributes has no ";" of its own. Cutting it with textBefore alone would
    // lose it.
    EXPECT_EQ(replyCookiesOf("HTTP/1.1 200 OK\r\nSet-Cookie: solo=9\r\n"), "solo=9;");
    EXPECT_EQ(replyCookiesOf("HTTP/1.1 200 OK\r\nX: y\r\n"), "");
}

TEST(UnescapeJsonText, DecodesEscapesIntoGbk) {
    struct Case {
        std::string in;
        std::string expectedUtf8;
    };
    // In this table "\\" is a single backslash in the reply. "\x41" (hexadecimal) and "\101"
    // (octal) are both "A", and "\0" is a zero byte, which is why that expected string needs its
    // length 3. Malformed escapes stay as they are, while an unknown one such as "\q" loses only
    // its backslash.
    const Case cases[] = {
        {"\\u4e2d\\u6587", "中文"},
        {"%u4E2D%41", "中A"},
        {"a\\nb\\tc", "a\nb\tc"},
        {"it\\'s \\\"q\\\"", "it's \"q\""},
        {"\\x41\\101\\0", std::string("AA\0", 3)},
        {"\\q", "q"},                       // no escape meaning: the backslash goes
        {"\\x4", "\\x4"},                   // malformed: left as it stands
        {"%zz%4", "%zz%4"},
        {"a\\\nb", "ab"},                   // line continuation
        {"\\u2019", "'"},                   // the full-width quote
        {"\\ud83d\\ude00", "?"},            // a character GBK lacks
        {"\r\n", "\r\n"},
        {"\ra\r\nb\rc", "a\r\nbc"},         // a leading lone CR: lone CRs go
        {"x\ry", "x\ry"},
    };
    for (const Case& c : cases) EXPECT_EQ(u8(unescapeJsonText(c.in)), c.expectedUtf8) << c.in;
    // GBK input stays itself; a backslash that is a trail byte is no escape.
    const std::string biao = "\xB1\xED";  // 表
    EXPECT_EQ(unescapeJsonText(g("推箱子") + biao), g("推箱子") + biao);
    // Its second byte is 5C, the code of a backslash. Read by bytes, 5C and the "n" after it would
    // become a line feed and break the character.
    const std::string gong = "\xB9\x5C";  // 筡: trail byte "\"
    EXPECT_EQ(unescapeJsonText(gong + "n"), gong + "n");
}

std::string api(const std::string& main, const std::string& extra) {
    // Both parts go in as raw JSON, so a test can pass a levelJson object or a bare null.
    return "{\"main\":" + main + ",\"extra\":" + extra + "}";
}
std::string levelJson(const std::string& author, const std::string& title, const std::string& alt,
                      const std::string& level) {
    return "{\"id\":7,\"author\":\"" + author + "\",\"title\":\"" + title + "\",\"alt_title\":\"" + alt + "\",\"level\":\"" +
           level + "\"}";
}

TEST(CompetitionLevelReply, PartsAndNames) {
    // "A+B" tests the split into two authors, "One, Two" the loss of commas and "|" the split into
    // rows. The extra part has names of its own, so a reader that took the wrong part would show
    // it.
    const std::string reply = api(levelJson("A+B", "One, Two", "Alt", "#####|#@$.#|#####"),
                                  levelJson("\\u5f20\\u4e09", "X", "Y", "####|#@*#|####"));
    const CompetitionLevel m = parseCompetitionLevel(reply, false);
    ASSERT_EQ(m.kind, LevelReplyKind::Level);
    EXPECT_EQ(m.author, "A");
    EXPECT_EQ(m.coAuthor, "B");
    EXPECT_EQ(m.title, "One Two");  // every "," is gone before the parse
    EXPECT_EQ(m.altTitle, "Alt");
    EXPECT_EQ(m.rows, (std::vector<std::string>{"#####", "#@$.#", "#####"}));
    // The main level's file has no trace of the alternative title "Alt", and its last line has no
    // line break.
    EXPECT_EQ(competitionLevelFileText(m, false),
              "#####\r\n#@$.#\r\n#####\r\ntitle:One Two\r\nauthor:A\r\nauthor+:B");

    const CompetitionLevel e = parseCompetitionLevel(reply, true);
    ASSERT_EQ(e.kind, LevelReplyKind::Level);
    EXPECT_EQ(u8(e.author), "张三");
    EXPECT_EQ(e.coAuthor, "");
    // For the extra level title and alternative title are joined without a blank, "X" and "Y"
    // giving "XY". The "author+:" line is written even if there is no second author.
    EXPECT_EQ(competitionLevelFileText(e, true), g("####\r\n#@*#\r\n####\r\ntitle:XY\r\nauthor:张三\r\nauthor+:"));

    const CompetitionLevel spaced = parseCompetitionLevel(api(levelJson("A + B", "T", "", "###"), "null"), false);
    // The blank before the "+" stays with the first name and the one after it is dropped, so the
    // two sides are not trimmed alike.
    EXPECT_EQ(spaced.author, "A ");
    EXPECT_EQ(spaced.coAuthor, "B");
}

TEST(CompetitionLevelReply, NoCompetitionAndBrokenReplies) {
    EXPECT_EQ(parseCompetitionLevel(api("null", "null"), false).kind, LevelReplyKind::NoCompetition);
    EXPECT_EQ(parseCompetitionLevel(api("null", "null"), true).kind, LevelReplyKind::NoCompetition);
    // "null" anywhere in the part, a title included, means no competition.
    EXPECT_EQ(parseCompetitionLevel(api(levelJson("a", "nullable", "", "###"), "null"), false).kind,
              LevelReplyKind::NoCompetition);
    // For the extra level an "End" in its title ends the part early.
    const CompetitionLevel early = parseCompetitionLevel(api("null", levelJson("a", "The End", "", "###")), true);
    // The cut-off part has lost its end, so it counts as unrecognised and not as "no competition",
    // which callers can tell apart by the kind.
    EXPECT_EQ(early.kind, LevelReplyKind::Unrecognised);
    // An empty reply, a page that is no JSON and a reply broken off inside the main part all give
    // the same kind.
    for (const std::string& broken : {std::string(), std::string("<html>busy</html>"), std::string("{\"main\":{")})
        EXPECT_EQ(parseCompetitionLevel(broken, false).kind, LevelReplyKind::Unrecognised) << broken;
}

TEST(CompetitionLevelReply, ProblemsRefuseTheLevel) {
    CompetitionLevel ok;
    ok.kind = LevelReplyKind::Level;
    ok.rows = {"#####", "#@$.#", "#####"};
    ok.title = g("第一关");
    // An empty string means no problem. The level must pass unchanged first, or the refusals below
    // would prove nothing.
    EXPECT_EQ(competitionLevelProblem(ok), "");
    // Each check works on a fresh copy of the good level with one thing changed, so a refusal can
    // only come from that change.
    auto with = [&](auto change) {
        CompetitionLevel l = ok;
        change(l);
        return competitionLevelProblem(l);
    };
    // The limit is 101 rows: 102 are refused and exactly 101 pass.
    EXPECT_NE(with([](CompetitionLevel& l) { l.rows = std::vector<std::string>(102, "#"); }), "");
    EXPECT_EQ(with([](CompetitionLevel& l) { l.rows = std::vector<std::string>(101, "#"); }), "");
    // A character that no level uses, an empty row between good ones and a level with nothing but
    // blanks and "@" are each refused.
    EXPECT_NE(with([](CompetitionLevel& l) { l.rows[1] = "#@x.#"; }), "");
    EXPECT_NE(with([](CompetitionLevel& l) { l.rows[1] = ""; }), "");
    EXPECT_NE(with([](CompetitionLevel& l) { l.rows = {"  @ "}; }), "");
    // The title is written into the level file as a line of its own. A line break inside it would
    // let the reply add further lines, here "solution:x".
    EXPECT_NE(with([](CompetitionLevel& l) { l.title = "a\r\nsolution:x"; }), "");
    // Both slashes are refused in names, the backslash here and the forward slash in the second
    // author below.
    EXPECT_NE(with([](CompetitionLevel& l) { l.author = "..\\x"; }), "");
    EXPECT_NE(with([](CompetitionLevel& l) { l.coAuthor = "a/b"; }), "");
    // The length 3 is needed to get the zero byte into the string; without it the title would be
    // just "a" and pass.
    EXPECT_NE(with([](CompetitionLevel& l) { l.altTitle = std::string("a\0b", 3); }), "");
    // A trail byte "\" (筡 B9 5C) is part of its character, no separator.
    EXPECT_EQ(with([](CompetitionLevel& l) { l.title = "\xB9\x5C"; }), "");
}

TEST(CompetitionTimes, BeginAndEndTimes) {
    const std::string page =
        "<ul><li>Begin Time:&nbsp;2026-12-01 00:00 (Beijing Time GMT +8)</li><li>End Time:&nbsp;2026-12-31 "
        "23:59 (Beijing Time GMT +8)</li><li>Current Time: now</li></ul>";
    // Each time runs from behind "&nbsp;" to the opening bracket, so the blank before the bracket
    // stays. Only the end time gets a label here; the begin time stands bare at the start.
    EXPECT_EQ(u8(competitionTimesText(page)), "2026-12-01 00:00 \r\n结束时间:2026-12-31 23:59 ");
    // A page without the two times gives an empty text, not a label with nothing behind it.
    EXPECT_EQ(competitionTimesText("<html>nothing</html>"), "");
}

TEST(SubmissionListReply, LinesIssueAndEmptyLists) {
    const std::string one =
        "{\"id\":123,\"label\":\"x\",\"list\":[{\"time\":\"10:00\",\"name\":\"abc\",\"country\":\"CN\",\"move\":12,"
        "\"push\":5}]}";
    const SubmissionList m = parseSubmissionList(one, false);
    EXPECT_TRUE(m.recognised);
    // The issue comes from the reply's id, a bare number here, and is kept as text.
    EXPECT_EQ(m.issue, "123");
    // Each entry becomes one line ended by CR LF. The flag picks the wording of the labels: the
    // call with true gives the shorter "时间" and "推箱".
    EXPECT_EQ(u8(m.lines), "提交时间:10:00 推箱者:abc 地区:CN 移动:12 推动:5\r\n");
    EXPECT_EQ(u8(parseSubmissionList(one, true).lines), "时间:10:00 推箱:abc 地区:CN 移动:12 推动:5\r\n");

    // A name whose GBK bytes hold "}" and "]" as trail bytes stays whole.
    const std::string cang = "\x82\x7D", liang = "\x81\x5D";  // 倉 82 7D, 乚 81 5D
    // This entry has no country, move or push. Their labels are left out of the line as well,
    // instead of standing there empty.
    const SubmissionList trail = parseSubmissionList(
        "{\"id\":5,\"label\":1,\"l\":[{\"time\":\"1\",\"name\":\"" + cang + liang + "\"}]}", false);
    EXPECT_EQ(trail.lines, gbk("提交时间:1 推箱者:") + cang + liang + "\r\n");

    const SubmissionList none = parseSubmissionList("{\"id\":9,\"label\":\"x\",\"list\":[]}", false);
    // An empty list is a valid answer with no lines. Only `recognised` tells it from a page that
    // is no list at all, as `lines` is empty for both.
    EXPECT_TRUE(none.recognised);
    EXPECT_EQ(none.lines, "");
    const SubmissionList broken = parseSubmissionList("<html>", false);
    EXPECT_FALSE(broken.recognised);
    EXPECT_EQ(broken.issue, "");
    // An issue that would break the caption is dropped.
    EXPECT_EQ(parseSubmissionList("{\"id\":\"1\\r\\n2\",\"label\":1,\"l\":[]}", false).issue, "");
}

// A reply's text: read by the character set it declares in any of the ways
// a site declares one, GBK when it declares none, refused when it cannot be
// read. "张三" is E5 BC A0 E4 B8 89 in UTF-8 and D5 C5 C8 FD in GBK; "張三" is B1 69 A4 54 in Big5.
TEST(ReplyCharset, TheDeclaredCharacterSetReadsTheReply) {
    // The utf8 and gbkText strings say the same in two encodings, so most readable rows expect
    // gbkText whichever way the body was written. The Big5 text has the traditional first
    // character and so its own expected result.
    const std::string utf8 = "author:\xE5\xBC\xA0\xE4\xB8\x89";
    const std::string gbkText = "author:\xD5\xC5\xC8\xFD";
    const std::string big5 = "author:\xB1\x69\xA4\x54";
    struct Case {
        const char* what;
        std::string contentType, body;
        // The name is expected in lower case but otherwise as declared: "UTF8" gives "utf8",
        // without the hyphen. It is compared for unreadable replies too, because finding the name
        // and reading the text are separate steps.
        std::string charset;   // as declaredCharset finds it
        bool readable;
        std::string text;      // GBK, when readable
    };
    // A byte order mark is removed from the text, while a meta tag or XML declaration stays, even
    // though its "utf-8" no longer fits the converted text. A character GBK lacks becomes one "?",
    // however many bytes it had. Literals such as "\x80" "b" are split because "b" is a
    // hexadecimal digit and would be drawn into the escape.
    const Case cases[] = {
        {"nothing declared", "text/html", gbkText, "", true, gbkText},
        {"no Content-Type at all", "", gbkText, "", true, gbkText},
        {"header", "application/json; charset=utf-8", utf8, "utf-8", true, gbkText},
        {"header, quoted, in capitals", "text/html;Charset=\"UTF-8\"", utf8, "utf-8", true, gbkText},
        {"header after another parameter", "text/html; q=1; charset = UTF8 ", utf8, "utf8", true, gbkText},
        {"meta charset", "text/html", "<html><head><META Charset='utf-8'/></head>" + utf8, "utf-8", true,
         "<html><head><META Charset='utf-8'/></head>" + gbkText},
        {"meta http-equiv", "text/html",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">" + utf8, "utf-8", true,
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">" + gbkText},
        {"a meta of another kind says nothing", "text/html", "<meta name=\"charset=utf-8\">" + gbkText, "", true,
         "<meta name=\"charset=utf-8\">" + gbkText},
        {"XML declaration", "", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + utf8, "utf-8", true,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + gbkText},
        {"byte order mark", "text/plain", "\xEF\xBB\xBF" + utf8, "utf-8", true, gbkText},
        {"the header wins over the page", "text/html; charset=gbk", "<meta charset=utf-8>" + gbkText, "gbk", true,
         "<meta charset=utf-8>" + gbkText},
        {"gb2312 and gb18030 read as GBK", "text/html; charset=GB2312", gbkText, "gb2312", true, gbkText},
        {"a GB18030 character GBK lacks", "text/html; charset=gb18030", "a\x81\x30\x81\x30" "b", "gb18030", true,
         "a?b"},
        {"Big5: the traditional character stays", "text/html; charset=big5", big5, "big5", true, g("author:張三")},
        {"an ASCII reply declared Latin-1", "text/html; charset=ISO-8859-1", "NOT correct", "iso-8859-1", true,
         "NOT correct"},
        {"UTF-8 that GBK lacks: a question mark", "text/plain; charset=utf-8", "a\xF0\x9F\x98\x80" "b", "utf-8",
         true, "a?b"},
        {"a broken UTF-8 reply", "application/json; charset=utf-8", "author:\xE5\xBC", "utf-8", false, ""},
        {"a broken GBK reply", "text/html", "author:\xD5", "", false, ""},
        {"a byte no GBK character begins with", "text/html", "a\x80" "b", "", false, ""},
        {"broken Big5", "text/html; charset=big5", "\xFF\xFF", "big5", false, ""},
        {"an unknown character set", "text/html; charset=koi8-r", "abc", "koi8-r", false, ""},
        {"Latin-1 beyond ASCII", "text/html; charset=latin1", "caf\xE9", "latin1", false, ""},
        {"UTF-16", "", std::string("\xFF\xFE" "a\0b\0", 6), "utf-16le", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two functions take the content type and the body in opposite order. Both are
        // strings, so a swap would compile.
        EXPECT_EQ(declaredCharset(c.contentType, c.body), c.charset);
        const ReplyText r = replyTextInGbk(c.body, c.contentType);
        EXPECT_EQ(r.ok, c.readable);
        // Exactly one of text and failure is filled: a reply that cannot be read hands over no
        // part of its text.
        if (c.readable) {
            EXPECT_EQ(r.text, c.text);
            EXPECT_TRUE(r.failure.empty());
        } else {
            EXPECT_TRUE(r.text.empty());
            EXPECT_FALSE(r.failure.empty());
        }
    }
    // A name from outside shows in the message only as a name's characters.
    const ReplyText odd = replyTextInGbk("x", "text/html; charset=\"a\\r\\n<b>\"");
    EXPECT_FALSE(odd.ok);
    // The declared name goes into a message for the player, so markup in it must not get through.
    EXPECT_EQ(odd.failure.find('<'), std::string::npos) << u8(odd.failure);
}

}  // namespace
