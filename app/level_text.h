#pragma once
// The level text notation: board lines, extra lines and key lines. Plain
// functions over GBK bytes, no window needed.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The lines of every level of a collection, in level order: a 1-based table
// [levels][width] whose element (n, i) is line i of level n, or "" past the
// level's last line. Only the lines a level has are stored, so a collection
// of 10,000 levels does not cost 10,000 x 1000 empty strings. A table read
// from a file keeps the file's bytes once and each line as a view of them;
// a level's lines become strings the first time they are read or written.
class LineTable {
public:
    LineTable() = default;
    // An empty table of n levels, each able to hold `width` lines.
    void redim(long n, long width);
    long rows() const { return static_cast<long>(levels_.size()); }
    long cols() const { return width_; }
    // Line i of level n; both checked like the other 1-based arrays.
    const std::string& operator()(long n, long i) const;
    // Writable element; the level grows up to line i when needed.
    std::string& operator()(long n, long i);
    // The stored lines of level n, at most cols() of them.
    std::span<const std::string> lines(long n) const;
    // Appends a line to level n; a line beyond the width is dropped and
    // the level marked as overflowed.
    void append(long n, std::string_view line);
    // Room for that many lines of level n (at most the width).
    void reserve(long n, std::size_t lines);
    // Level n had more lines than the table holds; the rest were dropped.
    bool overflowed(long n) const;

    // The bytes the views of appendView point into; set before the first.
    void keepBytes(std::shared_ptr<const std::string> bytes);
    // Appends to level n the line of `length` bytes at `offset` of the kept
    // bytes, as append does; levels take their views in level order.
    void appendView(long n, std::size_t offset, std::size_t length) {
        if (n >= 1 && n <= rows()) {
            Level& level = levels_[static_cast<std::size_t>(n - 1)];
            if (level.lines.empty() && static_cast<long>(level.viewCount) < width_ &&
                (level.viewCount == 0 || level.firstView + level.viewCount == views_.size())) {
                if (level.viewCount == 0) level.firstView = static_cast<std::uint32_t>(views_.size());
                views_.push_back({static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length)});
                ++level.viewCount;
                return;
            }
        }
        appendOtherView(n, offset, length);
    }

private:
    // appendView beyond its usual case: a level full, turned into lines or
    // viewed before the last one.
    void appendOtherView(long n, std::size_t offset, std::size_t length);
    void checkLevel(long n) const;
    void check(long n, long i) const;
    struct View {
        std::uint32_t offset, length;
    };
    struct Level {
        std::vector<std::string> lines;  // once the level has been read or written
        std::uint32_t firstView = 0, viewCount = 0;  // views_ of the level until then
        bool overflow = false;
    };
    // The level with its views turned into lines.
    Level& lineLevel(long n) const;
    mutable std::vector<Level> levels_;
    long width_ = 0;
    std::shared_ptr<const std::string> bytes_;
    std::vector<View> views_;
};

// A parsed collection: what openCollection puts into the level set.
struct CollectionText {
    int levelCount = 0;
    LineTable levelLines;       // [levelCount][101] board lines
    LineTable levelExtraLines;  // [levelCount][1000] lines after each board
};

// Every byte is a level character; an empty line counts too.
bool isLevelLine(std::string_view line);
// A line of level characters with at least one "#".
bool isBoardLine(std::string_view line);
// CellCode of a level character; 0 for any other byte.
int cellCodeOf(char c);

// Number of levels (runs of board lines) in the bytes.
int countLevels(std::string_view bytes);
// Reads the whole collection. Lines end at LF, a CR before the LF dropped.
// Extra lines are kept only when keepExtraLines is set.
CollectionText parseCollection(std::string_view bytes, bool keepExtraLines);
// The same, the tables keeping the bytes themselves with their lines as views.
CollectionText parseOwnedCollection(std::string bytes, bool keepExtraLines);

// What a level's key lines say.
struct LevelKeys {
    std::string title, author, adapter, time;
    std::array<std::string, 10> solutions;  // the first ten, in file order
    int solutionCount = 0;                  // every solution line found
};
// Reads the key lines among a level's extra lines; the scan stops at the
// sixth consecutive empty line, or reads them all when stopAtEmptyRun is off
// (the converters skip empty lines and scan the whole level).
LevelKeys readKeyLines(std::span<const std::string> extraLines, bool stopAtEmptyRun = true);
// A line whose key readKeyLines reads: "title:", "author:", "author+:",
// "time:", "solution:" or a long solution key (ASCII letters in any case).
bool isKeyLine(std::string_view line);
