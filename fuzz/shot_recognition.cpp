// The screenshot-to-level tool on any small picture: the grid split of any
// size (refused, or cut into cells of the size it gives), confirming clicks
// with and without the smart recognition at any tolerance and precision, and
// the text map made of the cells, which stays a level text within the board
// limits: at most 101 lines of at most 101 level characters each.
// Input: 7 bytes (columns, rows, tolerance, precision, extra precision, kind:
// bit 0 raw pixels, bit 1 walled map; click count), three bytes per click
// (row, column, symbol with bit 7 for the smart recognition), then the
// picture: raw pixels (width and height from two bytes, then red, green,
// blue) or the bytes of a picture file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/board.h"
#include "editor/shot_recognition.h"
#include "platform/canvas.h"

namespace {

constexpr const char* kSymbols[] = {"#", "@", "+", "$", "*", "."};
constexpr int kMaxClicks = 24;
constexpr int kMaxSide = 160;  // larger pictures belong to the `pictures` targets

// Raw pixels (red, green, blue; missing bytes read 0) painted on a canvas.
pic::Picture rawPicture(std::string_view bytes) {
    if (bytes.size() < 2) return {};
    const int w = static_cast<unsigned char>(bytes[0]) % 48 + 1, h = static_cast<unsigned char>(bytes[1]) % 48 + 1;
    pic::Canvas canvas(w, h);
    std::size_t from = 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int rgb = 0;
            for (int k = 0; k < 3; ++k, ++from)
                rgb = rgb << 8 | (from < bytes.size() ? static_cast<unsigned char>(bytes[from]) : 0);
            canvas.fillRect(x, y, 1, 1, rgb);
        }
    return canvas.picture();
}

bool isMapChar(char ch) { return ch == ' ' || ch == '#' || ch == '@' || ch == '+' || ch == '$' || ch == '*' || ch == '.'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 7 || size > 65536) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    auto byte = [&](std::size_t i) { return i < input.size() ? static_cast<int>(static_cast<unsigned char>(input[i])) : 0; };
    const int cols = byte(0), rows = byte(1), tolerance = byte(2) * 3;
    const std::string precision = std::to_string(byte(3)), extra = std::to_string(byte(4));
    const bool raw = byte(5) & 1, walled = byte(5) & 2;
    const int clicks = byte(6) % (kMaxClicks + 1);
    const std::size_t pictureAt = 7 + 3 * static_cast<std::size_t>(clicks);
    if (pictureAt > input.size()) return 0;
    const std::string_view pictureBytes = input.substr(pictureAt);

    pic::Picture capture;
    if (raw) {
        capture = rawPicture(pictureBytes);
    } else {
        const std::string bytes(pictureBytes);
        const pic::PictureSize declared = pic::declaredSize(bytes);
        if (declared.width > kMaxSide || declared.height > kMaxSide) return 0;
        capture = pic::Picture::fromBytes(bytes);
    }
    if (capture.empty() || capture.width() > kMaxSide || capture.height() > kMaxSide) return 0;
    const int w = capture.width(), h = capture.height();

    const ShotSplitSize split = shotSplitSize(cols, rows, w, h);
    const bool sizeOk = cols >= kShotMinCells && rows >= kShotMinCells && cols <= kShotMaxCells && rows <= kShotMaxCells;
    if ((split.check == ShotSplitCheck::TooFew || split.check == ShotSplitCheck::TooMany) == sizeOk) std::abort();
    if (split.check != ShotSplitCheck::Ok) return 0;
    if (split.cellWidth <= 0 || split.cellHeight <= 0 || split.cellWidth > w || split.cellHeight > h) std::abort();

    pic::Canvas canvas(w, h);
    const pic::Picture lined = drawShotGrid(canvas, capture, rows, cols, split.cellWidth, split.cellHeight);
    const rt::Array2<std::string> cells = cutShotCells(lined, rows, cols, split.cellWidth, split.cellHeight);
    const std::size_t rowBytes = (static_cast<std::size_t>(split.cellWidth) * 3 + 3) / 4 * 4;
    const std::size_t cellBytes = 54 + rowBytes * static_cast<std::size_t>(split.cellHeight);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            if (cells(r, c).size() != cellBytes) std::abort();

    rt::Array2<std::string> symbols(rows, cols);
    for (int i = 0; i < clicks; ++i) {
        const int r = byte(7 + 3 * i) % rows + 1, c = byte(8 + 3 * i) % cols + 1, s = byte(9 + 3 * i);
        if (!symbols(r, c).empty()) continue;
        const std::string symbol = kSymbols[(s & 0x7F) % 6];
        symbols(r, c) = symbol;
        if (!(s & 0x80) || symbol == "@" || symbol == "+") continue;
        const int threshold = shotThreshold(precision, extra, symbol);
        const rt::Array2<std::string> before = symbols;
        for (const ShotCell& cell :
             recogniseSimilarCells(symbols, cells, rows, cols, cells(r, c), symbol, split.cellWidth, split.cellHeight,
                                   tolerance, threshold)) {
            if (!symbols.inRange(cell.row, cell.col) || !before(cell.row, cell.col).empty() ||
                symbols(cell.row, cell.col) != symbol)
                std::abort();
        }
        // A cell confirmed before keeps its symbol.
        for (int y = 1; y <= rows; ++y)
            for (int x = 1; x <= cols; ++x)
                if (!before(y, x).empty() && symbols(y, x) != before(y, x)) std::abort();
    }

    const std::string map = shotTextMap(symbols, rows, cols, walled);
    const int lines = rows + (walled ? 2 : 0), width = cols + (walled ? 2 : 0);
    if (lines > core::kMaxBoardRows || width > core::kMaxBoardCols) std::abort();
    int lineCount = 0, boxes = 0, goals = 0, players = 0;
    for (std::size_t start = 0; start < map.size(); ++lineCount) {
        const std::size_t end = map.find("\r\n", start);
        if (end == std::string::npos) std::abort();  // every line ends in CR LF
        if (end - start != static_cast<std::size_t>(width)) std::abort();
        for (std::size_t k = start; k < end; ++k) {
            const char ch = map[k];
            if (!isMapChar(ch)) std::abort();
            boxes += ch == '$' || ch == '*';
            goals += ch == '*' || ch == '.' || ch == '+';
            players += ch == '@' || ch == '+';
        }
        start = end + 2;
    }
    if (lineCount != lines) std::abort();
    const ShotCounts n = shotCounts(symbols, rows, cols);
    if (n.boxes != boxes || n.goals != goals || n.players != players) std::abort();
    (void)shotCountsCaption(n, true);
    return 0;
}
