#include "app/level_text.h"

#include <algorithm>
#include <cstring>

#include "app/app_state.h"
#include "core/board.h"
#include "platform/arrays.h"

namespace {


// Calls f(line) for each line of the bytes: a line ends at LF, a CR right
// before the LF is not part of it, the last line needs no LF.
template <typename F>
void forEachLine(std::string_view bytes, F&& f) {
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* stop = nl ? nl : end;
        const char* lineEnd = (nl && stop > p && stop[-1] == '\r') ? stop - 1 : stop;
        f(std::string_view(p, static_cast<std::size_t>(lineEnd - p)));
        if (!nl) break;
        p = nl + 1;
    }
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerKey(std::string_view key) {
    std::string k(key);
    for (char& c : k) c = lowerAscii(c);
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

void LineTable::redim(long n, long width) {
    if (n < 0 || width < 0) rt::throwIndexError("redim", n < 0 ? n : width, 0);
    levels_.assign(static_cast<std::size_t>(n), Level{});
    width_ = width;
    bytes_.reset();
    views_.clear();
}

void LineTable::checkLevel(long n) const {
    if (n < 1 || n > rows()) rt::throwIndexError("LineTable level", n, rows());
}

void LineTable::check(long n, long i) const {
    checkLevel(n);
    if (i < 1 || i > width_) rt::throwIndexError("LineTable line", i, width_);
}

LineTable::Level& LineTable::lineLevel(long n) const {
    Level& level = levels_[static_cast<std::size_t>(n - 1)];
    if (level.viewCount != 0) {
        level.lines.reserve(level.lines.size() + level.viewCount);
        for (std::uint32_t k = 0; k < level.viewCount; ++k) {
            const View v = views_[level.firstView + k];
            level.lines.emplace_back(bytes_->data() + v.offset, v.length);
        }
        level.viewCount = 0;
    }
    return level;
}

const std::string& LineTable::operator()(long n, long i) const {
    static const std::string empty;
    check(n, i);
    const auto& lines = lineLevel(n).lines;
    return static_cast<std::size_t>(i) <= lines.size() ? lines[static_cast<std::size_t>(i - 1)] : empty;
}

std::string& LineTable::operator()(long n, long i) {
    check(n, i);
    auto& lines = lineLevel(n).lines;
    if (lines.size() < static_cast<std::size_t>(i)) lines.resize(static_cast<std::size_t>(i));
    return lines[static_cast<std::size_t>(i - 1)];
}

std::span<const std::string> LineTable::lines(long n) const {
    checkLevel(n);
    return lineLevel(n).lines;
}

void LineTable::append(long n, std::string_view line) {
    checkLevel(n);
    Level& level = lineLevel(n);
    if (static_cast<long>(level.lines.size()) < width_)
        level.lines.emplace_back(line);
    else
        level.overflow = true;
}

void LineTable::keepBytes(std::shared_ptr<const std::string> bytes) { bytes_ = std::move(bytes); }

void LineTable::appendOtherView(long n, std::size_t offset, std::size_t length) {
    checkLevel(n);
    Level& level = levels_[static_cast<std::size_t>(n - 1)];
    if (level.lines.empty() && static_cast<long>(level.viewCount) >= width_)
        level.overflow = true;
    else
        append(n, std::string_view(bytes_->data() + offset, length));
}

void LineTable::reserve(long n, std::size_t lines) {
    checkLevel(n);
    levels_[static_cast<std::size_t>(n - 1)].lines.reserve(std::min(lines, static_cast<std::size_t>(width_)));
}

bool LineTable::overflowed(long n) const {
    checkLevel(n);
    return levels_[static_cast<std::size_t>(n - 1)].overflow;
}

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

}  // namespace

bool isLevelLine(std::string_view line) {
    const auto& level = levelChars();
    for (char c : line)
        if (!level[static_cast<unsigned char>(c)]) return false;
    return true;
}

bool isBoardLine(std::string_view line) { return isBoardLineOf(levelChars(), line); }

int cellCodeOf(char c) { return core::cellCodeOf(c); }

namespace {

struct LevelSize {
    std::size_t boardLines = 0, extraLines = 0;
};

// The first pass: the levels and how many lines each of them has.
std::vector<LevelSize> measureLevels(std::string_view bytes) {
    std::vector<LevelSize> levels;
    bool previousBoard = false;
    forEachLine(bytes, [&](std::string_view line) {
        const bool board = isBoardLine(line);
        if (board && !previousBoard) levels.emplace_back();
        if (board)
            ++levels.back().boardLines;
        else if (!levels.empty())
            ++levels.back().extraLines;
        previousBoard = board;
    });
    return levels;
}

}  // namespace

int countLevels(std::string_view bytes) { return static_cast<int>(measureLevels(bytes).size()); }

CollectionText parseCollection(std::string_view bytes, bool keepExtraLines) {
    return parseOwnedCollection(std::string(bytes), keepExtraLines);
}

CollectionText parseOwnedCollection(std::string owned, bool keepExtraLines) {
    const auto kept = std::make_shared<const std::string>(std::move(owned));
    const std::string_view bytes = *kept;
    // First pass: every line once, with whether it is a board line, so that
    // both tables get their final size at once and no line is tested twice.
    struct Line {
        std::string_view text;
        bool board;
    };
    std::vector<Line> lines;
    lines.reserve(bytes.size() / 16 + 1);
    long count = 0;
    bool previousBoard = false;
    const auto& levelChar = levelChars();
    forEachLine(bytes, [&](std::string_view line) {
        const bool board = isBoardLineOf(levelChar, line);
        if (board && !previousBoard) ++count;
        lines.push_back({line, board});
        previousBoard = board;
    });
    CollectionText c;
    if (count == 0) return c;
    c.levelLines.redim(count, kMaxBoardLines);
    c.levelExtraLines.redim(count, kMaxExtraLines);
    // Views hold 32-bit offsets: a file beyond that keeps its lines as strings.
    const bool views = bytes.size() < 0xFFFFFFFFu;
    if (views) {
        c.levelLines.keepBytes(kept);
        c.levelExtraLines.keepBytes(kept);
    }
    auto add = [&](LineTable& table, long n, std::string_view line) {
        if (views)
            table.appendView(n, static_cast<std::size_t>(line.data() - bytes.data()), line.size());
        else
            table.append(n, line);
    };

    // Second pass: a board line after a non-board line starts a level; every
    // other line after the first level is an extra line of the current one.
    previousBoard = false;
    long extras = 0;  // of the current level
    for (const Line& line : lines) {
        if (line.board) {
            if (!previousBoard) {
                ++c.levelCount;
                extras = 0;
            }
            add(c.levelLines, c.levelCount, line.text);
            previousBoard = true;
        } else {
            // Lines past the table (a long read-me after the last level) are
            // dropped; the level itself stays playable.
            if (keepExtraLines && c.levelCount >= 1 && extras < kMaxExtraLines) {
                add(c.levelExtraLines, c.levelCount, line.text);
                ++extras;
            }
            previousBoard = false;
        }
    }
    return c;
}

LevelKeys readKeyLines(std::span<const std::string> extraLines, bool stopAtEmptyRun) {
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

bool isKeyLine(std::string_view line) {
    std::string_view value;
    return keyOf(line, value) != Key::None;
}
