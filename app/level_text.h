#pragma once
// The level text notation: board lines, extra lines and key lines. Plain
// functions over GBK bytes, no window needed.
#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The lines of every level of a collection, in level order: a 1-based table
// [levels][width] whose element (n, i) is line i of level n, or "" past the
// level's last line. The lines are views into the collection's bytes, kept
// alive by the table, so opening a large file costs no copy per line.
class LineTable {
public:
    LineTable() = default;
    long rows() const { return static_cast<long>(start_.empty() ? 0 : start_.size() - 1); }
    long cols() const { return width_; }
    // Line i of level n; checked like the other 1-based arrays.
    std::string_view operator()(long n, long i) const;
    // The stored lines of level n, at most cols() of them.
    std::span<const std::string_view> lines(long n) const;
    // Level n had more lines than the table holds; the rest were dropped.
    bool overflowed(long n) const;

private:
    friend class LineTableBuilder;
    void checkLevel(long n) const;
    std::shared_ptr<const std::string> bytes_;
    std::vector<std::string_view> lines_;
    std::vector<std::size_t> start_;  // level n's lines are [start_[n-1], start_[n])
    std::vector<char> overflow_;
    long width_ = 0;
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
CollectionText parseCollection(std::string bytes, bool keepExtraLines);

// What a level's key lines say.
struct LevelKeys {
    std::string title, author, adapter, time;
    std::array<std::string, 10> solutions;  // the first ten, in file order
    int solutionCount = 0;                  // every solution line found
};
// Reads the key lines among a level's extra lines; the scan stops at the
// sixth consecutive empty line.
LevelKeys readKeyLines(std::span<const std::string_view> extraLines);
