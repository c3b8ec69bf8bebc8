/*
 * Reads the competition site's replies and turns them into a level, level-file text, the
 * competition times and a list of submissions. JSON replies first go through unescapeJsonText,
 * which decodes the escapes; quotes are then removed and the fields cut out between fixed key
 * names, so the code depends on the order of the keys. A level travels from parseCompetitionLevel
 * through the check in competitionLevelProblem to competitionLevelFileText, which writes the
 * fields as they come and so needs that check made first. Texts enter and leave in GBK, but
 * escapes are resolved on code points. No state is kept between calls.
 */
#include "online/competition_replies.h"

#include "app/level_text.h"
#include "online/text_cut.h"
#include "platform/codepage.h"

namespace {

const std::string kCrLf = "\r\n";

// UTF-8 to code points; a broken sequence gives U+FFFD for its first byte.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the length: 0xE4 >> 4 is 14, so three bytes. A stray
        // continuation byte or 0xFF gives 0 and counts as broken.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((d & 0xC0) != 0x80) ok = false;
            // Each continuation byte adds six bits: E4 BD A0 starts as 0x4, becomes 0x13D and ends
            // as 0x4F60.
            cp = (cp << 6) | (d & 0x3F);
        }
        if (!ok) {
            out += U'\uFFFD';
            // Only one byte is skipped, so an intact character right after the broken byte is
            // still decoded.
            ++i;
            continue;
        }
        out += cp;
        i += static_cast<std::size_t>(len);
    }
    return out;
}

std::string encodeUtf8(const std::u32string& s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t cp : s) {
        // Surrogates and values above 0x10FFFF have no valid UTF-8 form, so they are replaced
        // before the length is chosen.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = U'?';
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

int hexValue(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
    if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
    return -1;
}

// n hexadecimal digits at s[at]; -1 when they are not all there.
template <typename Text>
long hexRun(const Text& s, std::size_t at, int n) {
    // Checked before any digit is read, so a run cut off by the end of the text gives -1 and the
    // callers leave the escape alone.
    if (at + static_cast<std::size_t>(n) > s.size()) return -1;
    long v = 0;
    for (int k = 0; k < n; ++k) {
        const int h = hexValue(s[at + static_cast<std::size_t>(k)]);
        if (h < 0) return -1;
        v = v * 16 + h;
    }
    return v;
}

bool isLineTerminator(char32_t c) { return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029; }

// The body of a single-quoted ECMAScript string literal with its escapes
// resolved (legacy octal escapes included).
std::u32string resolveStringEscapes(const std::u32string& s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        // A backslash that ends the text has nothing to escape and is copied like any other
        // character.
        if (s[i] != U'\\' || i + 1 >= s.size()) {
            out += s[i++];
            continue;
        }
        const char32_t e = s[i + 1];
        i += 2;
        switch (e) {
        case U'b': out += U'\b'; break;
        case U'f': out += U'\f'; break;
        case U'n': out += U'\n'; break;
        case U'r':
            out += U'\r';
            break;
        case U't': out += U'\t'; break;
        case U'v': out += U'\v'; break;
        case U'x': {
            const long v = hexRun(s, i, 2);
            if (v < 0) {
                // i already stands behind the "x", so whatever follows is copied by the next
                // rounds and nothing is lost.
                out += U"\\x";  // malformed: left as it stands
            } else {
                out += static_cast<char32_t>(v);
                i += 2;
            }
            break;
        }
        default:
            if (e >= U'0' && e <= U'7') {
                // Legacy octal: up to three digits while the value stays below 256.
                long v = e - U'0';
                // A first digit above 3 allows only two digits, which keeps the value within 255:
                // "\377" gives 255, while "\400" gives 32 followed by the character "0".
                const int maxDigits = e <= U'3' ? 3 : 2;
                for (int k = 1; k < maxDigits && i < s.size() && s[i] >= U'0' && s[i] <= U'7'; ++k)
                    v = v * 8 + (s[i++] - U'0');
                out += static_cast<char32_t>(v);
            } else if (isLineTerminator(e)) {
                // A line continuation: the backslash and the line end vanish.
                if (e == U'\r' && i < s.size() && s[i] == U'\n') ++i;
            } else {
                out += e;  // no escape meaning: the backslash is dropped
            }
        }
    }
    return out;
}

// The ECMAScript function unescape over UTF-16 code units.
std::u32string unescapePercent(const std::u32string& s) {
    // Working in UTF-16 lets a character written as two "%u" escapes be joined afterwards, because
    // each escape yields only one half of the pair.
    std::u16string units;
    units.reserve(s.size());
    for (char32_t c : s) {
        if (c > 0xFFFF) {
            c -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (c >> 10));
            units += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
    }
    std::u16string decoded;
    decoded.reserve(units.size());
    auto hexAt = [&](std::size_t at, int n) { return hexRun(units, at, n); };
    for (std::size_t i = 0; i < units.size();) {
        if (units[i] == u'%') {
            if (i + 1 < units.size() && units[i + 1] == u'u') {
                if (const long v = hexAt(i + 2, 4); v >= 0) {
                    decoded += static_cast<char16_t>(v);
                    i += 6;
                    continue;
                }
            }
            // Also reached after a malformed "%u"; since "u" is no hexadecimal digit this fails
            // too, and the "%" is copied unchanged.
            if (const long v = hexAt(i + 1, 2); v >= 0) {
                decoded += static_cast<char16_t>(v);
                i += 3;
                continue;
            }
        }
        decoded += units[i++];
    }
    std::u32string out;
    out.reserve(decoded.size());
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        const char16_t u = decoded[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < decoded.size() && decoded[i + 1] >= 0xDC00 && decoded[i + 1] <= 0xDFFF) {
            // D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A half without its
            // partner becomes "?" in the branch below.
            out += static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (decoded[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out += U'?';
        } else {
            out += u;
        }
    }
    return out;
}

std::string removeAll(const std::string& text, const std::string& what) { return gbkReplaceAll(text, what, ""); }

// Needs every row to be non-empty and a level line, and at least one of them to be a board line as
// well; an empty list is therefore refused.
bool hasBoardCharsOnly(const std::vector<std::string>& rows) {
    bool wall = false;
    for (const std::string& r : rows) {
        if (r.empty() || !isLevelLine(r)) return false;
        wall = wall || isBoardLine(r);
    }
    return wall;
}

}  // namespace

std::string unescapeJsonText(const std::string& gbkText) {
    std::string text = gbkText;
    // Only a text that begins with a bare CR is treated here: it loses all its bare CRs, while CR
    // LF pairs stay.
    if (!text.empty() && text[0] == '\r' && (text.size() < 2 || text[1] != '\n')) {
        std::string kept;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] != '\r' || (i + 1 < text.size() && text[i + 1] == '\n')) kept += text[i];
        text = std::move(kept);
    }
    // The escapes are looked for in code points because the second byte of a GBK character can be
    // 0x5C, the same value as a backslash.
    std::u32string s = decodeUtf8(cp::gbkToUtf8(text));
    std::u32string marked;
    marked.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == U'\\' && i + 1 < s.size() && s[i + 1] == U'u') {
            marked += U"%u";
            ++i;
        } else {
            marked += s[i];
        }
    }
    std::u32string decoded = unescapePercent(resolveStringEscapes(marked));
    // The curly apostrophe becomes the ASCII one before the conversion back to GBK.
    for (char32_t& c : decoded)
        if (c == 0x2019) c = U'\'';
    return cp::utf8ToGbk(encodeUtf8(decoded));
}

CompetitionLevel parseCompetitionLevel(const std::string& reply, bool extra) {
    CompetitionLevel level;
    // Without quotes and commas the keys can be searched bare, as in "main:" or "level:".
    const std::string text = removeAll(removeAll(unescapeJsonText(reply), "\""), ",");
    const std::string part =
        extra ? textBetween(text + "end", "extra:", "end") : textBetween(text, "main:", "extra:");
    // Only the chosen part is searched, so a null extra level does not hide a main level that is
    // there.
    if (gbkContains(part, "null")) {
        level.kind = LevelReplyKind::NoCompetition;
        return level;
    }
    const std::string rows = textBetween(part, "level:", "}");
    // The kind is still Unrecognised here, which is what the caller gets when the part or its rows
    // are missing.
    if (part.empty() || rows.empty()) return level;
    level.kind = LevelReplyKind::Level;
    const std::string a = textBetween(part, "author:", "title");
    // "author:A+Btitle:" gives the author "A" and the co-author "B"; without a "+" the co-author
    // stays empty.
    if (gbkContains(a, "+")) {
        level.author = textBefore(a, "+");
        level.coAuthor = trimSpaces(textBetween(part, "+", "title"));
    } else {
        level.author = a;
    }
    // Each cut ends at the name of the next key, so the keys must arrive in the order author,
    // title, alt_title, level.
    level.title = textBetween(part, "title:", "alt_title");
    level.altTitle = textBetween(part, "alt_title:", "level:");
    std::size_t from = 0;
    // "###|#@#" gives two rows. Two bars in a row, or one at the end, give an empty row, which
    // competitionLevelProblem later refuses.
    for (;;) {
        const std::size_t bar = gbkFind(rows, "|", from);
        level.rows.push_back(rows.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    return level;
}

bool isSafeSiteText(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); i += cp::gbkCharLength(text, i)) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A two-byte character is passed over whole, since its second byte may equal a backslash
        // without being one. An empty text is accepted.
        if (cp::gbkCharLength(text, i) == 2) continue;
        if (c < 0x20 || c == 0x7F || c == '\\' || c == '/') return false;
    }
    return true;
}

std::string competitionLevelProblem(const CompetitionLevel& level) {
    if (level.rows.empty() || level.rows.size() > 101 || !hasBoardCharsOnly(level.rows))
        return gbk("比赛网站发来的关卡不是有效的关卡地图");
    // These texts become single lines of the level file; a line break inside one would add a line
    // that could be read as a row or another key.
    for (const std::string* t : {&level.title, &level.altTitle, &level.author, &level.coAuthor})
        if (!isSafeSiteText(*t)) return gbk("比赛网站发来的关卡标题或作者名含有不能使用的字符");
    return {};
}

// The alternative title follows the title directly, with no separator, and "author+:" is written
// even when there is no co-author.
std::string competitionLevelFileText(const CompetitionLevel& level, bool extra) {
    std::string file;
    for (const std::string& r : level.rows) file += r + kCrLf;
    file += "title:" + level.title + (extra ? level.altTitle : std::string()) + kCrLf;
    file += "author:" + level.author + kCrLf;
    file += "author+:" + level.coAuthor;
    return file;
}

std::string competitionTimesText(const std::string& reply) {
    std::string t = textBetween(reply, "Begin Time:", "Current Time:");
    t = gbkReplaceAll(t, "&nbsp;", "");
    t = gbkReplaceAll(t, "(Beijing Time GMT +8)</li><li>", "");
    // The new label brings its own line break, so the end time stands on a line below the start
    // time.
    return gbkReplaceAll(t, "End Time:", kCrLf + gbk("结束时间:"));
}

SubmissionList parseSubmissionList(const std::string& reply, bool extra) {
    SubmissionList result;
    // The commas stay for now, because the replacements below recognise the keys by the comma
    // before them.
    const std::string text = removeAll(unescapeJsonText(reply), "\"");
    const std::size_t open = gbkFind(text, "[");
    // Decided before the length test, so a reply with empty brackets is recognised yet yields no
    // lines.
    result.recognised = open != std::string::npos && gbkFind(text, "]", open + 1) != std::string::npos;
    const std::string issue = textBetween(text, "id:", ",label");
    result.issue = isSafeSiteText(issue) ? issue : std::string();
    std::string list = textBetween(text, "[", "]");
    // Ten bytes or fewer between the brackets count as no submissions.
    if (list.size() <= 10) return result;
    list = gbkReplaceAll(list, "time", extra ? gbk("时间") : gbk("提交时间"));
    list = gbkReplaceAll(list, ",name", extra ? gbk(" 推箱") : gbk(" 推箱者"));
    list = gbkReplaceAll(list, ",country", gbk(" 地区"));
    list = gbkReplaceAll(list, ",move", gbk(" 移动"));
    list = gbkReplaceAll(list, ",push", gbk(" 推动"));
    list = removeAll(list, "{");
    list = gbkReplaceAll(list, "}", kCrLf);
    // The remaining commas go last. For the main level, "{time:T,name:N,move:5,push:2}" ends as
    // "提交时间:T 推箱者:N 移动:5 推动:2" and a line end.
    result.lines = removeAll(list, ",");
    return result;
}
