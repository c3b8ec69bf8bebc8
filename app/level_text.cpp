#include "app/level_text.h"

#include <cstring>

#include "app/app_state.h"
#include "platform/arrays.h"

namespace {

// Per byte: its CellCode + 1 when it is a level character, else 0.
constexpr std::array<signed char, 256> kLevelChar = [] {
    std::array<signed char, 256> t{};
    t[' '] = kFloor + 1;
    t['-'] = kFloor + 1;
    t['_'] = kFloor + 1;
    t['@'] = kPlayer + 1;
    t['$'] = kBox + 1;
    t['.'] = kGoal + 1;
    t['+'] = kPlayerOnGoal + 1;
    t['*'] = kBoxOnGoal + 1;
    t['#'] = kWall + 1;
    return t;
}();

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

}  // namespace

// Fills a LineTable level by level.
class LineTableBuilder {
public:
    LineTableBuilder(LineTable& t, std::shared_ptr<const std::string> bytes, long width, std::size_t levels)
        : t_(t) {
        t_.bytes_ = std::move(bytes);
        t_.width_ = width;
        t_.start_.reserve(levels + 1);
        t_.start_.push_back(0);
        t_.overflow_.reserve(levels);
    }
    void reserveLines(std::size_t n) { t_.lines_.reserve(n); }
    void startLevel() {
        if (open_) closeLevel();
        open_ = true;
        count_ = 0;
        t_.overflow_.push_back(0);
    }
    void add(std::string_view line) {
        if (count_ < t_.width_) {
            t_.lines_.push_back(line);
            ++count_;
        } else {
            t_.overflow_.back() = 1;
        }
    }
    void finish() {
        if (open_) closeLevel();
        open_ = false;
    }

private:
    void closeLevel() { t_.start_.push_back(t_.lines_.size()); }
    LineTable& t_;
    bool open_ = false;
    long count_ = 0;
};

void LineTable::checkLevel(long n) const {
    if (n < 1 || n > rows()) rt::throwIndexError("LineTable level", n, rows());
}

std::string_view LineTable::operator()(long n, long i) const {
    checkLevel(n);
    if (i < 1 || i > width_) rt::throwIndexError("LineTable line", i, width_);
    std::size_t at = start_[static_cast<std::size_t>(n - 1)] + static_cast<std::size_t>(i - 1);
    return at < start_[static_cast<std::size_t>(n)] ? lines_[at] : std::string_view();
}

std::span<const std::string_view> LineTable::lines(long n) const {
    checkLevel(n);
    std::size_t from = start_[static_cast<std::size_t>(n - 1)];
    std::size_t to = start_[static_cast<std::size_t>(n)];
    return std::span<const std::string_view>(lines_.data() + from, to - from);
}

bool LineTable::overflowed(long n) const {
    checkLevel(n);
    return overflow_[static_cast<std::size_t>(n - 1)] != 0;
}

bool isLevelLine(std::string_view line) {
    for (char c : line)
        if (!kLevelChar[static_cast<unsigned char>(c)]) return false;
    return true;
}

bool isBoardLine(std::string_view line) {
    bool wall = false;
    for (char c : line) {
        signed char k = kLevelChar[static_cast<unsigned char>(c)];
        if (!k) return false;
        wall |= (c == '#');
    }
    return wall;
}

int cellCodeOf(char c) {
    signed char k = kLevelChar[static_cast<unsigned char>(c)];
    return k ? k - 1 : kFloor;
}

namespace {

struct Census {
    int levels = 0;
    std::size_t boardLines = 0, extraLines = 0;
};

// The first pass: how many levels, and how many lines each table will hold.
Census takeCensus(std::string_view bytes) {
    Census c;
    bool previousBoard = false;
    forEachLine(bytes, [&](std::string_view line) {
        bool board = isBoardLine(line);
        if (board) {
            if (!previousBoard) ++c.levels;
            ++c.boardLines;
        } else if (c.levels >= 1) {
            ++c.extraLines;
        }
        previousBoard = board;
    });
    return c;
}

}  // namespace

int countLevels(std::string_view bytes) { return takeCensus(bytes).levels; }

CollectionText parseCollection(std::string bytes, bool keepExtraLines) {
    // First pass: count, so that both tables get their final size at once.
    const Census census = takeCensus(bytes);
    const int count = census.levels;
    CollectionText c;
    if (count == 0) return c;
    auto shared = std::make_shared<const std::string>(std::move(bytes));
    std::string_view text(*shared);

    LineTableBuilder board(c.levelLines, shared, kMaxBoardLines, static_cast<std::size_t>(count));
    LineTableBuilder extra(c.levelExtraLines, shared, kMaxExtraLines, static_cast<std::size_t>(count));
    board.reserveLines(census.boardLines);
    if (keepExtraLines) extra.reserveLines(census.extraLines);

    // Second pass: a board line after a non-board line starts a level; every
    // other line after the first level is an extra line of the current one.
    bool previousBoard = false;
    forEachLine(text, [&](std::string_view line) {
        if (isBoardLine(line)) {
            if (!previousBoard) {
                ++c.levelCount;
                board.startLevel();
                extra.startLevel();
            }
            board.add(line);
            previousBoard = true;
        } else {
            if (keepExtraLines && c.levelCount >= 1) extra.add(line);
            previousBoard = false;
        }
    });
    board.finish();
    extra.finish();
    return c;
}

LevelKeys readKeyLines(std::span<const std::string_view> extraLines) {
    LevelKeys k;
    int emptyRun = 0;
    for (std::string_view line : extraLines) {
        if (line.empty()) {
            if (++emptyRun >= 6) break;
            continue;
        }
        emptyRun = 0;
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string key = lowerKey(line.substr(0, colon + 1));
        const std::string_view value = line.substr(colon + 1);
        if (key == "title:") {
            k.title = trimTitle(value);
        } else if (key == "author:") {
            k.author = value;
        } else if (key == "author+:") {
            k.adapter = value;
        } else if (key == "time:") {
            k.time = value;
        } else if (key == "solution:" || (key.size() >= 15 && key.starts_with("solution"))) {
            if (k.solutionCount < static_cast<int>(k.solutions.size())) k.solutions[static_cast<std::size_t>(k.solutionCount)] = value;
            ++k.solutionCount;
        }
    }
    return k;
}
