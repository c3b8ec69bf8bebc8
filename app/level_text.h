#pragma once
// The level text notation: board lines, extra lines and key lines. Plain
// functions over GBK bytes, no window needed.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The lines of every level of a collection, in level order: a 1-based table
// [levels][width] whose element (n, i) is line i of level n, or "" past the
// level's last line. A table read from a file keeps the file's bytes once
// and, as its only index, where each level starts; a level's lines are read
// from the bytes when asked for, and become strings of the table only when
// they are read as strings or written. A table made with redim holds the
// lines written into it.
class LineTable {
public:
    LineTable() = default;
    // An empty table of n levels, each able to hold `width` lines.
    void redim(long n, long width);
    long rows() const { return rows_; }
    long cols() const { return width_; }
    // Line i of level n; both checked like the other 1-based arrays.
    const std::string& operator()(long n, long i) const;
    // Writable element; the level grows up to line i when needed.
    std::string& operator()(long n, long i);
    // The stored lines of level n, at most cols() of them.
    std::span<const std::string> lines(long n) const;
    // The same lines as views, without making strings of them: valid while
    // the table lives and level n is not written.
    std::vector<std::string_view> lineViews(long n) const;
    // Appends a line to level n; a line beyond the width is dropped and
    // the level marked as overflowed.
    void append(long n, std::string_view line);
    // Room for that many lines of level n (at most the width).
    void reserve(long n, std::size_t lines);
    // Level n had more lines than the table holds; the rest were dropped.
    bool overflowed(long n) const;

    struct Source;  // a file's bytes and where its levels start
    // The table of one part of every level of a source: the board lines, or
    // the lines after each board.
    static LineTable of(std::shared_ptr<const Source> source, bool extraLines, long width);

private:
    struct Level {
        std::vector<std::string> lines;
        bool overflow = false;
    };
    void checkLevel(long n) const;
    void check(long n, long i) const;
    // Level n as strings, made from the source the first time.
    Level& level(long n) const;
    // Calls f(line) for the lines level n has in the source; answers
    // whether it had more than the width.
    template <typename F>
    bool sourceLines(long n, F&& f) const;
    mutable std::unordered_map<long, Level> levels_;
    long rows_ = 0, width_ = 0;
    std::shared_ptr<const Source> source_;  // none for a table made with redim
    bool extraLines_ = false;
};

namespace files {
class FileBytes;
}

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
// The same, the tables keeping the bytes themselves.
CollectionText parseOwnedCollection(std::string bytes, bool keepExtraLines);
CollectionText parseCollectionFile(files::FileBytes bytes, bool keepExtraLines);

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
LevelKeys readKeyLines(std::span<const std::string_view> extraLines, bool stopAtEmptyRun = true);
// A line whose key readKeyLines reads: "title:", "author:", "author+:",
// "time:", "solution:" or a long solution key (ASCII letters in any case).
bool isKeyLine(std::string_view line);
