#include "convert/slc_format.h"

#include <vector>

#include "app/level_text.h"
#include "core/board.h"
#include "core/moves.h"
#include "platform/xml.h"

namespace {

// Attribute names are read in any case: collections are written with "Id",
// "id" and "ID" alike.
bool isAttribute(std::string_view name, std::string_view lowerName) {
    if (name.size() != lowerName.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (core::lowerAscii(name[i]) != lowerName[i]) return false;
    return true;
}

struct SlcLevel {
    std::string title, author;
    bool sized = false;  // Width and Height are given
    std::vector<std::string> rows;
};

// Collects the <Level> elements in the order they open; rows go to the
// innermost open one (a file whose levels are never closed nests them).
class SlcReader : public xml::ElementHandler {
public:
    std::vector<SlcLevel> levels;

    void startElement(const std::string& name, const xml::Attributes& attributes) override {
        for (const auto& [key, value] : attributes)
            if (isAttribute(key, "copyright")) author_ = value;
        if (name == "Level") {
            endRow();
            SlcLevel level;
            level.author = author_;
            bool width = false, height = false;
            for (const auto& [key, value] : attributes) {
                if (isAttribute(key, "id")) level.title = value;
                width |= isAttribute(key, "width");
                height |= isAttribute(key, "height");
            }
            level.sized = width && height;
            open_.push_back(levels.size());
            levels.push_back(std::move(level));
        } else if (name == "L" && !open_.empty()) {
            endRow();
            inRow_ = true;
        }
    }
    void endElement(const std::string& name) override {
        if (name == "L") {
            endRow();
        } else if (name == "Level" && !open_.empty()) {
            endRow();
            open_.pop_back();
        }
    }
    void text(const std::string& text) override {
        if (inRow_) row_ += text;
    }

private:
    void endRow() {
        if (!inRow_) return;
        const std::size_t end = row_.find_last_not_of(" \t\r\n");
        levels[open_.back()].rows.push_back(end == std::string::npos ? std::string() : row_.substr(0, end + 1));
        row_.clear();
        inRow_ = false;
    }

    std::string author_;
    std::vector<std::size_t> open_;
    bool inRow_ = false;
    std::string row_;
};

// The board rows of a level: empty rows before and after dropped; empty when
// what is left is no level (a row the game would not read as a board line
// would cut the level apart or lose it, and one longer than a board line
// makes no level).
std::vector<std::string> boardRowsOf(const SlcLevel& level) {
    if (!level.sized) return {};
    auto first = level.rows.begin();
    auto last = level.rows.end();
    while (first != last && first->empty()) ++first;
    while (last != first && (last - 1)->empty()) --last;
    for (auto row = first; row != last; ++row)
        if (row->size() > static_cast<std::size_t>(core::kMaxBoardCols) || !isBoardLine(*row)) return {};
    return {first, last};
}

// MAP cell codes: 0 floor, 1 box, 2 goal, 22 player, other codes below 128
// wall; 3 and the upper half have no character.
const char* mapCell(unsigned char code) {
    switch (code) {
    case 0: return " ";
    case 1: return "$";
    case 2: return ".";
    case 3: return "";
    case 22: return "@";
    default: return code < 128 ? "#" : "";
    }
}

}  // namespace

SlcImport readSlcFile(std::string_view bytes) {
    SlcImport r;
    SlcReader reader;
    xml::parseXml(bytes, reader);
    for (const SlcLevel& level : reader.levels) {
        const std::vector<std::string> rows = boardRowsOf(level);
        if (rows.empty()) {
            ++r.leftOutCount;
            continue;
        }
        for (const std::string& row : rows) r.text += row + "\r\n";
        ++r.levelCount;
        r.text += "Level " + std::to_string(r.levelCount) + "\r\n";
        r.text += "Title:" + level.title + "\r\n";
        r.text += "Author:" + level.author + "\r\n";
    }
    return r;
}

MapImport readMapFile(std::string_view bytes) {
    MapImport r;
    if (bytes.empty() || bytes[0] == 0) return r;
    r.valid = true;
    const std::size_t width = static_cast<unsigned char>(bytes[0]);
    std::string row;
    for (std::size_t k = 1; k + 2 <= bytes.size(); ++k) {
        row += mapCell(static_cast<unsigned char>(bytes[k + 1]));
        if (k % width != 0) continue;
        if (row.size() > static_cast<std::size_t>(core::kMaxBoardCols)) {
            // A row longer than a board line: no level the game opens.
            r.tooWide = true;
            r.text.clear();
            return r;
        }
        if (row.find_first_not_of(' ') != std::string::npos) r.text += row + "\r\n";
        row.clear();
    }
    return r;
}
