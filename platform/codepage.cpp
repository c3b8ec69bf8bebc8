#include "platform/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>

namespace cp {
namespace {

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

// One conversion descriptor per thread and direction, opened at first use:
// opening one looks the character sets' modules up, which costs far more
// than converting the short texts of a window.
iconv_t descriptorFor(const char* from, const char* to) {
    struct Descriptors {
        std::map<std::pair<std::string, std::string>, iconv_t> open;
        ~Descriptors() {
            for (auto& [names, cd] : open)
                if (cd != kNoDescriptor) iconv_close(cd);
        }
    };
    thread_local Descriptors descriptors;
    auto [it, added] = descriptors.open.try_emplace({from, to}, kNoDescriptor);
    if (added) it->second = iconv_open(to, from);
    if (it->second != kNoDescriptor) iconv(it->second, nullptr, nullptr, nullptr, nullptr);  // the initial state
    return it->second;
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Every character set here (GBK, GB18030, UTF-8, Big5) writes ASCII as itself.
std::string convert(std::string_view in, const char* from, const char* to) {
    if (isAscii(in)) return std::string(in);
    iconv_t cd = descriptorFor(from, to);
    if (cd == kNoDescriptor) return std::string(in);
    std::string out;
    out.resize(in.size() * 4 + 8);
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            std::size_t used = static_cast<std::size_t>(outPtr - out.data());
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        // EILSEQ or EINVAL: skip one byte and write a question mark; GBK's
        // euro sign, the lone byte 0x80 that GB18030 writes otherwise, reads
        // as GBK reads it.
        const bool euro = std::strcmp(from, "GB18030") == 0 && static_cast<unsigned char>(*inPtr) == 0x80;
        const std::string_view mark = euro ? std::string_view("€") : std::string_view("?");
        if (outLeft < mark.size()) {
            std::size_t used = static_cast<std::size_t>(outPtr - out.data());
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
        }
        outPtr = std::copy(mark.begin(), mark.end(), outPtr);
        outLeft -= mark.size();
        // A UTF-8 character the target lacks is skipped whole: one "?" for it.
        std::size_t skip = 1;
        if (std::strcmp(from, "UTF-8") == 0) {
            const auto lead = static_cast<unsigned char>(*inPtr);
            const std::size_t len = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (len <= inLeft) {
                skip = len;
                for (std::size_t k = 1; k < len; ++k)
                    if ((static_cast<unsigned char>(inPtr[k]) & 0xC0) != 0x80) skip = 1;
            }
        }
        inPtr += skip;
        inLeft -= skip;
    }
    out.resize(static_cast<std::size_t>(outPtr - out.data()));
    return out;
}

// The conversion, or nothing at the first byte the source code page refuses.
std::optional<std::string> convertChecked(std::string_view in, const char* from, const char* to) {
    if (isAscii(in)) return std::string(in);
    iconv_t cd = descriptorFor(from, to);
    if (cd == kNoDescriptor) return std::nullopt;
    std::string out;
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char chunk[4096];
    while (inLeft > 0) {
        char* chunkPtr = chunk;
        std::size_t chunkLeft = sizeof chunk;
        const std::size_t r = iconv(cd, &inPtr, &inLeft, &chunkPtr, &chunkLeft);
        out.append(chunk, static_cast<std::size_t>(chunkPtr - chunk));
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) return std::nullopt;
    }
    return out;
}

}  // namespace

std::string gbkToUtf8(std::string_view gbkText) { return convert(gbkText, "GB18030", "UTF-8"); }
std::string utf8ToGbk(std::string_view utf8) { return convert(utf8, "UTF-8", "GBK"); }
std::string utf8ToGb18030(std::string_view utf8) { return convert(utf8, "UTF-8", "GB18030"); }

bool isUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The shortest form only, no surrogate, nothing past U+10FFFF.
        std::size_t n;
        unsigned low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) n = 2;
        else if (c >= 0xE0 && c <= 0xEF) n = 3, low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
        else if (c >= 0xF0 && c <= 0xF4) n = 4, low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
        else return false;
        if (i + n > bytes.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            const auto t = static_cast<unsigned char>(bytes[i + k]);
            if (t < (k == 1 ? low : 0x80) || t > (k == 1 ? high : 0xBF)) return false;
        }
        i += n;
    }
    return true;
}

namespace {

// Whether GBK writes the character of these GB18030 bytes. What GB18030
// writes in two bytes GBK may still lack (a few characters GB18030 added),
// and GBK writes the euro sign otherwise: such a character is asked of GBK
// itself, each two-byte code once a thread (a workbook asks of every
// character it holds); GBK has no four-byte character.
bool gbkHas(std::string_view ch) {
    if (ch.size() == 4) return false;
    const auto ask = [&] { return convertChecked(convert(ch, "GB18030", "UTF-8"), "UTF-8", "GBK").has_value(); };
    if (ch.size() != 2) return ask();
    thread_local std::array<signed char, 0x10000> known{};  // 0 not asked yet, 1 has, -1 lacks
    signed char& k = known[static_cast<unsigned char>(ch[0]) << 8 | static_cast<unsigned char>(ch[1])];
    if (k == 0) k = ask() ? 1 : -1;
    return k > 0;
}

}  // namespace

std::string charactersGbkLacks(std::string_view text) {
    std::string lacking;
    std::set<std::string_view> named;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = gb18030CharLength(text, i);
        const std::string_view ch = text.substr(i, n);
        i += n;
        if (static_cast<unsigned char>(ch[0]) < 0x80 || gbkHas(ch)) continue;
        if (named.insert(ch).second) lacking += ch;
    }
    return lacking;
}

std::string gb18030ToGbk(std::string_view text) { return utf8ToGbk(gbkToUtf8(text)); }

std::string big5ToGbk(std::string_view big5) { return convert(convert(big5, "BIG5", "UTF-8"), "UTF-8", "GBK"); }
std::string utf8ToBig5(std::string_view utf8) { return convert(utf8, "UTF-8", "BIG5"); }

std::optional<std::string> gbkChecked(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto at = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    auto isDigit = [](unsigned c) { return c >= 0x30 && c <= 0x39; };
    auto isLead = [](unsigned c) { return c >= 0x81 && c <= 0xFE; };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned c = at(i);
        if (c < 0x80) {
            out += text[i++];
        } else if (!isLead(c)) {
            return std::nullopt;  // 0x80 and 0xFF begin no character
        } else if (const unsigned t = at(i + 1); (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFE)) {
            out.append(text.substr(i, 2));
            i += 2;
        } else if (isDigit(t) && isLead(at(i + 2)) && isDigit(at(i + 3))) {
            out += '?';  // GB18030's four bytes: a character GBK lacks
            i += 4;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

std::optional<std::string> utf8ToGbkChecked(std::string_view utf8) {
    if (!convertChecked(utf8, "UTF-8", "UTF-32LE")) return std::nullopt;
    return utf8ToGbk(utf8);
}

std::optional<std::string> big5ToGbkChecked(std::string_view big5) {
    const std::optional<std::string> utf8 = convertChecked(big5, "BIG5", "UTF-8");
    if (!utf8) return std::nullopt;
    return utf8ToGbk(*utf8);
}

const std::string& gbk(std::string_view utf8Literal) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::string> cache;
    std::lock_guard<std::mutex> guard(lock);
    auto it = cache.find(std::string(utf8Literal));
    if (it != cache.end()) return it->second;
    return cache.emplace(std::string(utf8Literal), utf8ToGbk(utf8Literal)).first->second;
}

}  // namespace cp
