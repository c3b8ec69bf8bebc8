#include "convert/slc_format.h"

#include <cmath>
#include <vector>

#include "play/level_navigation.h"
#include "platform/files.h"
#include "platform/xml.h"

namespace {

// The line cut at double quotes into at most `parts` parts; the last part
// keeps any further quotes.
std::vector<std::string_view> splitAtQuotes(std::string_view line, std::size_t parts) {
    std::vector<std::string_view> out;
    while (out.size() + 1 < parts) {
        const std::size_t q = line.find('"');
        if (q == std::string_view::npos) break;
        out.push_back(line.substr(0, q));
        line.remove_prefix(q + 1);
    }
    out.push_back(line);
    return out;
}

// The row of a "<L>" line: from after "<L>" through the "#" of the first
// "#</L>"; empty when the line has none.
std::string_view rowOf(std::string_view line) {
    const std::size_t start = line.find("<L>") + 3;
    const std::size_t end = line.find("#</L>");
    if (end == std::string_view::npos || end + 1 < start) return {};
    return line.substr(start, end + 1 - start);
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
    const std::string encoding = xml::declaredEncoding(bytes);
    const std::vector<std::string> lines = files::splitLines(std::string(bytes));
    std::string author;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (const std::size_t p = line.find("right="); p != std::string_view::npos) {
            std::string_view value = p + 7 <= line.size() ? line.substr(p + 7) : std::string_view();
            value = value.substr(0, value.find('"'));
            author = xml::decodeAttributeValue(value, encoding);
        }
        if (line.find("Id=") == std::string_view::npos) continue;
        const std::vector<std::string_view> parts = splitAtQuotes(line, 6);
        // Without a third attribute there is no row count: the level is skipped.
        if (parts.size() < 6) continue;
        const double rows = std::trunc(leadingNumber(std::string(parts[5])));
        // Rows are taken only while the lines hold "<L>": a wrong row count
        // never takes the lines of the next level.
        for (double k = 0; k < rows && i + 1 < lines.size() && lines[i + 1].find("<L>") != std::string::npos; ++k) {
            ++i;
            r.text += std::string(rowOf(lines[i])) + "\r\n";
        }
        ++r.levelCount;
        r.text += "Level " + std::to_string(r.levelCount) + "\r\n";
        r.text += "Title:" + xml::decodeAttributeValue(parts[1], encoding) + "\r\n";
        r.text += "Author:" + author + "\r\n";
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
        if (row.find_first_not_of(' ') != std::string::npos) r.text += row + "\r\n";
        row.clear();
    }
    return r;
}
