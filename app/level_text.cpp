#include "app/level_text.h"

#include <algorithm>
#include <cstring>

#include <string.h>  // memrchr

#include "app/app_state.h"
#include "core/board.h"
#include "core/moves.h"
#include "platform/arrays.h"
#include "platform/byte_scan.h"
#include "platform/files.h"

namespace {


// Calls f(line) for each line of the bytes while it answers true: a line
// ends at LF, a CR right before the LF is not part of it, the last line
// needs no LF.
template <typename F>
void forEachLineUntil(std::string_view bytes, F&& f) {
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* stop = nl ? nl : end;
        const char* lineEnd = (nl && stop > p && stop[-1] == '\r') ? stop - 1 : stop;
        if (!f(std::string_view(p, static_cast<std::size_t>(lineEnd - p))) || !nl) break;
        p = nl + 1;
    }
}

std::string lowerKey(std::string_view key) {
    std::string k(key);
    for (char& c : k) c = core::lowerAscii(c);
    return k;
}

// Leading half-width spaces and GBK ideographic spaces (A1 A1) go.
std::string_view trimTitle(std::string_view v) {
    for (;;) {
        if (!v.empty() && v.front() == ' ') {
            v.remove_prefix(1);
        } else if (v.size() >= 2 && static_cast<unsigned char>(v[0]) == 0xA1 && static_cast<unsigned char>(v[1]) == 0xA1) {
            v.remove_prefix(2);
        } else {
            return v;
        }
    }
}

enum class Key { None, Title, Author, Adapter, Time, Solution };

// The key of a line among those readKeyLines reads, and its value.
Key keyOf(std::string_view line, std::string_view& value) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return Key::None;
    const std::string key = lowerKey(line.substr(0, colon + 1));
    value = line.substr(colon + 1);
    if (key == "title:") return Key::Title;
    if (key == "author:") return Key::Author;
    if (key == "author+:") return Key::Adapter;
    if (key == "time:") return Key::Time;
    if (key == "solution:" || (key.size() >= 15 && key.starts_with("solution"))) return Key::Solution;
    return Key::None;
}

}  // namespace

namespace {

// Which bytes are level characters, looked up once per byte.
const std::array<bool, 256>& levelChars() {
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        for (int b = 0; b < 256; ++b) t[static_cast<std::size_t>(b)] = core::isLevelChar(static_cast<char>(b));
        return t;
    }();
    return table;
}

bool isBoardLineOf(const std::array<bool, 256>& level, std::string_view line) {
    bool wall = false;
    for (char c : line) {
        if (!level[static_cast<unsigned char>(c)]) return false;
        wall |= (c == '#');
    }
    return wall;
}

const scan::ByteClasses& levelClasses() {
    static const scan::ByteClasses classes = [] {
        scan::ByteClasses c;
        c.mark = '#';
        scan::NibbleSet::of(levelChars(), c.set);  // three high halves: always possible
        return c;
    }();
    return classes;
}

// The end of the first board line of every level: the offset of its LF, or
// the size of the bytes for a last line without one. A board line after a
// line that is none (or first in the bytes) starts a level. (Threads looking
// at parts of a large text side by side were tried: on a busy machine
// starting them cost more than the whole look.)
std::vector<std::uint64_t> levelStarts(std::string_view bytes) { return scan::markedRunStarts(levelClasses(), bytes); }

// The offset of the line that holds the byte at `end` (an LF or the end).
std::size_t lineStartBefore(std::string_view bytes, std::size_t end) {
    const void* lf = end == 0 ? nullptr : ::memrchr(bytes.data(), '\n', end);
    return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1 : 0;
}

}  // namespace

struct LineTable::Source {
    std::string owned;       // the bytes, when a string holds them
    files::FileBytes file;   // or when read from a file
    std::string_view bytes;
    std::vector<std::uint64_t> levelEnds;  // levelStarts of the bytes
    bool keepExtraLines = false;
};

LineTable LineTable::of(std::shared_ptr<const Source> source, bool extraLines, long width) {
    LineTable t;
    t.rows_ = static_cast<long>(source->levelEnds.size());
    t.width_ = width;
    t.extraLines_ = extraLines;
    t.source_ = std::move(source);
    return t;
}

template <typename F>
bool LineTable::sourceLines(long n, F&& f) const {
    if (!source_ || (extraLines_ && !source_->keepExtraLines)) return false;
    const std::string_view bytes = source_->bytes;
    const auto& level = levelChars();
    long count = 0;
    bool inBoard = true;  // still in the level's board lines
    bool more = false;
    const std::size_t from = lineStartBefore(bytes, source_->levelEnds[static_cast<std::size_t>(n - 1)]);
    forEachLineUntil(bytes.substr(from), [&](std::string_view line) {
        const bool boardLine = isBoardLineOf(level, line);
        if (inBoard) {
            if (boardLine) {
                if (extraLines_) return true;
                if (count == width_) {
                    more = true;  // a level taller than the table
                    return false;
                }
                f(line);
                ++count;
                return true;
            }
            inBoard = false;
            if (!extraLines_) return false;
        } else if (boardLine) {
            return false;  // the next level
        }
        if (count == width_) return false;  // the rest of a long read-me is dropped
        f(line);
        ++count;
        return true;
    });
    return more;
}

void LineTable::redim(long n, long width) {
    if (n < 0 || width < 0) rt::throwIndexError("redim", n < 0 ? n : width, 0);
    levels_.clear();
    rows_ = n;
    width_ = width;
    source_.reset();
    extraLines_ = false;
}

void LineTable::checkLevel(long n) const {
    if (n < 1 || n > rows()) rt::throwIndexError("LineTable level", n, rows());
}

void LineTable::check(long n, long i) const {
    checkLevel(n);
    if (i < 1 || i > width_) rt::throwIndexError("LineTable line", i, width_);
}

LineTable::Level& LineTable::level(long n) const {
    const auto made = levels_.try_emplace(n);
    Level& l = made.first->second;
    if (made.second) l.overflow = sourceLines(n, [&l](std::string_view line) { l.lines.emplace_back(line); });
    return l;
}

const std::string& LineTable::operator()(long n, long i) const {
    static const std::string empty;
    check(n, i);
    const auto& lines = level(n).lines;
    return static_cast<std::size_t>(i) <= lines.size() ? lines[static_cast<std::size_t>(i - 1)] : empty;
}

std::string& LineTable::operator()(long n, long i) {
    check(n, i);
    auto& lines = level(n).lines;
    if (lines.size() < static_cast<std::size_t>(i)) lines.resize(static_cast<std::size_t>(i));
    return lines[static_cast<std::size_t>(i - 1)];
}

std::span<const std::string> LineTable::lines(long n) const {
    checkLevel(n);
    return level(n).lines;
}

std::vector<std::string_view> LineTable::lineViews(long n) const {
    checkLevel(n);
    std::vector<std::string_view> out;
    if (const auto it = levels_.find(n); it != levels_.end() || !source_) {
        if (it != levels_.end()) out.assign(it->second.lines.begin(), it->second.lines.end());
        return out;
    }
    sourceLines(n, [&](std::string_view line) { out.push_back(line); });
    return out;
}

void LineTable::append(long n, std::string_view line) {
    checkLevel(n);
    Level& l = level(n);
    if (static_cast<long>(l.lines.size()) < width_)
        l.lines.emplace_back(line);
    else
        l.overflow = true;
}

void LineTable::reserve(long n, std::size_t lines) {
    checkLevel(n);
    level(n).lines.reserve(std::min(lines, static_cast<std::size_t>(width_)));
}

bool LineTable::overflowed(long n) const {
    checkLevel(n);
    if (const auto it = levels_.find(n); it != levels_.end()) return it->second.overflow;
    return sourceLines(n, [](std::string_view) {});
}

bool isLevelLine(std::string_view line) {
    const auto& level = levelChars();
    for (char c : line)
        if (!level[static_cast<unsigned char>(c)]) return false;
    return true;
}

bool isBoardLine(std::string_view line) { return isBoardLineOf(levelChars(), line); }

int cellCodeOf(char c) { return core::cellCodeOf(c); }

int countLevels(std::string_view bytes) { return static_cast<int>(levelStarts(bytes).size()); }

CollectionText parseCollection(std::string_view bytes, bool keepExtraLines) {
    return parseOwnedCollection(std::string(bytes), keepExtraLines);
}

namespace {

CollectionText collectionOf(std::shared_ptr<LineTable::Source> source, bool keepExtraLines) {
    source->levelEnds = levelStarts(source->bytes);
    source->keepExtraLines = keepExtraLines;
    CollectionText c;
    c.levelCount = static_cast<int>(source->levelEnds.size());
    if (c.levelCount == 0) return c;
    c.levelLines = LineTable::of(source, false, kMaxBoardLines);
    c.levelExtraLines = LineTable::of(std::move(source), true, kMaxExtraLines);
    return c;
}

}  // namespace

CollectionText parseOwnedCollection(std::string owned, bool keepExtraLines) {
    auto source = std::make_shared<LineTable::Source>();
    source->owned = std::move(owned);
    source->bytes = source->owned;
    return collectionOf(std::move(source), keepExtraLines);
}

CollectionText parseCollectionFile(files::FileBytes file, bool keepExtraLines) {
    auto source = std::make_shared<LineTable::Source>();
    source->file = std::move(file);
    source->bytes = source->file.view();
    return collectionOf(std::move(source), keepExtraLines);
}

namespace {

template <typename Line>
LevelKeys readKeys(std::span<const Line> extraLines, bool stopAtEmptyRun) {
    LevelKeys k;
    int emptyRun = 0;
    for (std::string_view line : extraLines) {
        if (line.empty()) {
            if (++emptyRun >= 6 && stopAtEmptyRun) break;
            continue;
        }
        emptyRun = 0;
        std::string_view value;
        switch (keyOf(line, value)) {
        case Key::Title: k.title = trimTitle(value); break;
        case Key::Author: k.author = value; break;
        case Key::Adapter: k.adapter = value; break;
        case Key::Time: k.time = value; break;
        case Key::Solution:
            if (k.solutionCount < static_cast<int>(k.solutions.size())) k.solutions[static_cast<std::size_t>(k.solutionCount)] = value;
            ++k.solutionCount;
            break;
        case Key::None: break;
        }
    }
    return k;
}

}  // namespace

LevelKeys readKeyLines(std::span<const std::string> extraLines, bool stopAtEmptyRun) {
    return readKeys(extraLines, stopAtEmptyRun);
}

LevelKeys readKeyLines(std::span<const std::string_view> extraLines, bool stopAtEmptyRun) {
    return readKeys(extraLines, stopAtEmptyRun);
}

bool isKeyLine(std::string_view line) {
    std::string_view value;
    return keyOf(line, value) != Key::None;
}
