/*
 * Finds out which character set a site's reply declares and turns the reply into GBK text, or into
 * a message saying why it cannot be read. declaredCharset asks its sources in order of precedence
 * and yields a lower-case name; replyTextInGbk maps that name to a family and runs the matching
 * checked conversion. The header parameter, the XML declaration and the meta tags are read by
 * small tolerant parsers that return an empty string when they find nothing, which sends the
 * search on to the next source. No state is kept between calls.
 */
#include "online/reply_charset.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

#include "platform/codepage.h"

// The markup is read byte by byte: "<", ">", "=" and the quotes lie below
// 0x40, so no trail byte of GBK or Big5 and no byte of a UTF-8 character can
// stand for them.

namespace {

// Chooses the conversion. Ascii means the bytes are taken over unchanged if all lie below 0x80;
// Unknown means the reply is refused.
enum class Family { Gbk, Utf8, Big5, Ascii, Unknown };

// The name is a view and owns nothing; the table below fills it from string literals, which live
// as long as the program.
struct Label {
    std::string_view name;
    Family family;
};

// The names sites use for the character sets the game can read.
constexpr Label kLabels[] = {
    {"gbk", Family::Gbk},          {"gb2312", Family::Gbk},         {"gb18030", Family::Gbk},
    {"gb_2312", Family::Gbk},      {"gb_2312-80", Family::Gbk},     {"csgb2312", Family::Gbk},
    {"x-gbk", Family::Gbk},        {"cp936", Family::Gbk},          {"ms936", Family::Gbk},
    {"windows-936", Family::Gbk},  {"euc-cn", Family::Gbk},         {"x-euc-cn", Family::Gbk},
    {"chinese", Family::Gbk},      {"iso-ir-58", Family::Gbk},      {"csiso58gb231280", Family::Gbk},
    {"utf-8", Family::Utf8},       {"utf8", Family::Utf8},          {"unicode-1-1-utf-8", Family::Utf8},
    {"big5", Family::Big5},        {"big5-hkscs", Family::Big5},    {"cn-big5", Family::Big5},
    {"csbig5", Family::Big5},      {"x-x-big5", Family::Big5},      {"cp950", Family::Big5},
    {"us-ascii", Family::Ascii},   {"ascii", Family::Ascii},        {"iso-8859-1", Family::Ascii},
    {"iso8859-1", Family::Ascii},  {"latin1", Family::Ascii},       {"windows-1252", Family::Ascii},
};

// The comparison is exact, so the name must arrive trimmed and in lower case, as declaredCharset
// delivers it. No name at all counts as GBK, while a name outside the table is Unknown.
Family familyOf(const std::string& name) {
    if (name.empty()) return Family::Gbk;
    for (const Label& l : kLabels)
        if (l.name == name) return l.family;
    return Family::Unknown;
}

// Works on ASCII letters only and without the locale. One byte gives one byte, so positions in a
// lowered copy are also valid in the original, which metaCharset relies on.
char lowered(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerAscii(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), lowered);
    return s;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

std::string trimmed(const std::string& s) {
    // a and b bound the half-open range that is kept; they meet when the text is all blanks,
    // giving "".
    std::size_t a = 0, b = s.size();
    while (a < b && isBlank(s[a])) ++a;
    while (b > a && isBlank(s[b - 1])) --b;
    return s.substr(a, b - a);
}

// substr shortens the length to what is there, so a text shorter than the prefix simply compares
// unequal.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The "charset" parameter of a media type ("text/html; charset=UTF-8"),
// without quotes; "" when it has none.
std::string charsetParameter(const std::string& mediaType) {
    // The type before the first ";" is skipped. In "text/html; charset=UTF-8" the ";" is at 9 and
    // the "=" at 18; the name between them trims to "charset" and the value becomes "utf-8".
    std::size_t at = mediaType.find(';');
    while (at != std::string::npos && at < mediaType.size()) {
        ++at;
        const std::size_t eq = mediaType.find('=', at);
        const std::size_t nextSemicolon = mediaType.find(';', at);
        if (eq == std::string::npos) return {};
        // A parameter without "=" is passed over, as "b" in "a; b; charset=gbk". When no ";"
        // follows, nextSemicolon is npos, the largest value, so this test is false.
        if (nextSemicolon < eq) {
            at = nextSemicolon;
            continue;
        }
        const std::string name = lowerAscii(trimmed(mediaType.substr(at, eq - at)));
        std::size_t v = eq + 1;
        while (v < mediaType.size() && isBlank(mediaType[v])) ++v;
        std::string value;
        if (v < mediaType.size() && (mediaType[v] == '"' || mediaType[v] == '\'')) {
            // The value ends at the same kind of quote that opened it, and the next ";" is sought
            // only after that quote, so a ";" inside quotes does not split the value. Without a
            // closing quote the rest is the value and the search ends.
            const std::size_t close = mediaType.find(mediaType[v], v + 1);
            value = mediaType.substr(v + 1, close == std::string::npos ? std::string::npos : close - v - 1);
            at = close == std::string::npos ? std::string::npos : mediaType.find(';', close);
        } else {
            value = trimmed(mediaType.substr(v, nextSemicolon == std::string::npos ? std::string::npos : nextSemicolon - v));
            at = nextSemicolon;
        }
        // The first charset parameter decides, even when its value is empty; the caller then goes
        // on to its next source.
        if (name == "charset") return lowerAscii(trimmed(value));
    }
    return {};
}

// The attributes of a tag's text after its name, up to its end: names
// lower-cased, values without their quotes.
std::map<std::string, std::string> tagAttributes(std::string_view tag) {
    std::map<std::string, std::string> attributes;
    // One cursor shared by the lambda and the loop. Each round moves it on by at least one byte:
    // either a name is read or a stray "=" is stepped over.
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < tag.size() && (isBlank(tag[i]) || tag[i] == '/')) ++i;
    };
    for (;;) {
        skipBlanks();
        if (i >= tag.size()) break;
        const std::size_t nameStart = i;
        while (i < tag.size() && !isBlank(tag[i]) && tag[i] != '=' && tag[i] != '/') ++i;
        const std::string name = lowerAscii(std::string(tag.substr(nameStart, i - nameStart)));
        while (i < tag.size() && isBlank(tag[i])) ++i;
        // Stays empty for an attribute without "=", which is still recorded under its name.
        std::string value;
        if (i < tag.size() && tag[i] == '=') {
            ++i;
            while (i < tag.size() && isBlank(tag[i])) ++i;
            if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
                const char quote = tag[i++];
                const std::size_t close = tag.find(quote, i);
                value = std::string(tag.substr(i, close == std::string_view::npos ? std::string_view::npos : close - i));
                // Goes past the closing quote, or to the end of the tag when the quote is never
                // closed.
                i = close == std::string_view::npos ? tag.size() : close + 1;
            } else {
                // An unquoted value ends only at a blank, so the "/" in content=text/html stays
                // part of it although "/" ends a name.
                const std::size_t valueStart = i;
                while (i < tag.size() && !isBlank(tag[i])) ++i;
                value = std::string(tag.substr(valueStart, i - valueStart));
            }
        }
        // try_emplace keeps the first of two attributes with the same name. The empty name left by
        // a stray "=" is dropped.
        if (!name.empty()) attributes.try_emplace(name, value);
    }
    return attributes;
}

// <meta charset="…">, or <meta http-equiv="Content-Type" content="…; charset=…">.
std::string metaCharset(const std::string& body) {
    // Tags are sought in the lowered copy but read from the body itself; both have the same
    // length, so the positions agree.
    const std::string lower = lowerAscii(body);
    for (std::size_t at = lower.find("<meta"); at != std::string::npos; at = lower.find("<meta", at + 5)) {
        const std::size_t nameEnd = at + 5;
        // A blank or "/" must follow the name, so "<metadata>" is not taken for a meta tag.
        if (nameEnd >= body.size() || !(isBlank(body[nameEnd]) || body[nameEnd] == '/')) continue;
        // Without a ">" the rest of the body is read as the tag.
        const std::size_t close = body.find('>', nameEnd);
        const auto attributes = tagAttributes(std::string_view(body).substr(
            nameEnd, close == std::string::npos ? std::string::npos : close - nameEnd));
        // An empty charset attribute does not end the search: the http-equiv form of the same tag
        // is tried next, then later tags.
        if (auto c = attributes.find("charset"); c != attributes.end() && !trimmed(c->second).empty())
            return lowerAscii(trimmed(c->second));
        const auto equiv = attributes.find("http-equiv");
        const auto content = attributes.find("content");
        if (equiv != attributes.end() && content != attributes.end() &&
            lowerAscii(trimmed(equiv->second)) == "content-type")
            if (std::string c = charsetParameter(content->second); !c.empty()) return c;
    }
    return {};
}

// The encoding of an XML declaration at the very start.
std::string xmlDeclarationCharset(std::string_view body) {
    if (!startsWith(body, "<?xml")) return {};
    const std::size_t close = body.find("?>");
    if (close == std::string_view::npos) return {};
    // 5 is the length of "<?xml"; what lies between it and "?>" has the same name="value" form as
    // a tag's attributes.
    const auto attributes = tagAttributes(body.substr(5, close - 5));
    const auto e = attributes.find("encoding");
    return e == attributes.end() ? std::string() : lowerAscii(trimmed(e->second));
}

// Serves both to recognise the mark and, by its size, to cut it off before conversion.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// A name from outside as a message may show it: a character-set name's
// characters, nothing else, at most 40 of them.
std::string shownName(const std::string& name) {
    std::string shown;
    for (char c : name.substr(0, 40)) {
        // Upper-case letters are not in the list, so the name has to be lower-cased already. Each
        // other byte becomes one "?", which keeps the message free of foreign bytes.
        const bool kept = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
                          c == ':' || c == '+';
        shown += kept ? c : '?';
    }
    return shown;
}

ReplyText unreadableCharset(const std::string& name) {
    // ok stays false and text empty; only the message is filled in.
    ReplyText r;
    r.failure = gbk("网站的回复使用了本程序不能读取的字符集：") + shownName(name);
    return r;
}

}  // namespace

std::string declaredCharset(const std::string& contentType, const std::string& body) {
    const std::string_view b = body;
    // A byte order mark outranks the header because it is part of the body's own bytes.
    if (startsWith(b, kUtf8Mark)) return "utf-8";
    // The UTF-16 names are missing from kLabels on purpose of the result: they map to Unknown, so
    // such a reply is refused by name instead of being read as GBK.
    if (startsWith(b, "\xFE\xFF")) return "utf-16be";
    if (startsWith(b, "\xFF\xFE")) return "utf-16le";
    if (std::string c = charsetParameter(contentType); !c.empty()) return c;
    if (std::string c = xmlDeclarationCharset(b); !c.empty()) return c;
    return metaCharset(body);
}

ReplyText replyTextInGbk(const std::string& body, const std::string& contentType) {
    ReplyText r;
    const std::string name = declaredCharset(contentType, body);
    // Left without a value when the bytes do not fit the declared set; an empty reply still has a
    // value, the empty string.
    std::optional<std::string> text;
    switch (familyOf(name)) {
    case Family::Gbk: text = cp::gbkChecked(body); break;
    case Family::Utf8: {
        const std::string_view b = body;
        // The mark is cut off so that it is not converted as a character of the text.
        text = cp::utf8ToGbkChecked(startsWith(b, kUtf8Mark) ? b.substr(kUtf8Mark.size()) : b);
        break;
    }
    case Family::Big5: text = cp::big5ToGbkChecked(body); break;
    // A high byte under a Latin-1 name is refused as an unreadable character set. Under "ascii" or
    // "us-ascii" the text stays unset instead, and the message below says the bytes are not valid.
    case Family::Ascii:
        // Latin-1 beyond ASCII is a character set the game cannot read.
        if (std::all_of(body.begin(), body.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            text = body;
        else if (name != "us-ascii" && name != "ascii")
            return unreadableCharset(name);
        break;
    case Family::Unknown: return unreadableCharset(name);
    }
    if (!text) {
        // An empty name means GBK was only assumed, so the message says that nothing was declared
        // instead of naming a set.
        r.failure = name.empty() ? gbk("网站的回复没有声明字符集，也不是有效的GBK文字，无法读取")
                                 : gbk("网站的回复不是有效的") + shownName(name) + gbk("文字，无法读取");
        return r;
    }
    r.ok = true;
    r.text = std::move(*text);
    return r;
}
