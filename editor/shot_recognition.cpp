/*
 * Holds the calculations of the screenshot tool, from the dragged rectangle to the text of a
 * level. None of them touches global state: sizes, box texts and arrays come in as arguments. A
 * capture is split by shotSplitSize, lined by drawShotGrid and cut by cutShotCells into one BMP
 * string a cell. recogniseSimilarCells compares these strings with a sample and fills the symbols,
 * which shotTextMap and shotCounts then read. Rows and columns of these arrays count from 1.
 */
#include "editor/shot_recognition.h"

#include <algorithm>
#include <cmath>

#include "platform/codepage.h"
#include "play/level_navigation.h"

CaptureRect normalisedCaptureRect(int pressX, int pressY, int releaseX, int releaseY) {
    return {std::min(pressX, releaseX), std::min(pressY, releaseY), std::max(pressX, releaseX),
            std::max(pressY, releaseY)};
}

pic::Picture capturedPicture(const pic::Picture& shown, const CaptureRect& r) {
    // A rectangle from 10 to 110 gives 99 pixels. One that is 0 or 1 pixel wide or high has
    // nothing left and gives an empty picture, which onCaptureLeftUp takes as no capture.
    const int w = r.right - r.left - 1, h = r.bottom - r.top - 1;
    if (w <= 0 || h <= 0 || shown.empty()) return {};
    pic::Canvas crop(w, h);
    crop.copyRect(shown, r.left, r.top, w, h, 0, 0);
    return crop.picture();
}

Point magnifierPlace(int x, int y, int screenWidth, int screenHeight) {
    // The magnifier is 240 wide and stands 50 from the cursor, 290 together. On a screen 1920
    // wide, x = 1700 would reach 1990, so it moves to 1410 and ends 50 left of the cursor. Each
    // axis is decided by itself.
    return {x + 290 > screenWidth ? x - 290 : x + 50, y + 290 > screenHeight ? y - 290 : y + 50};
}

Point confinedCursor(const CursorClip& clip, int x, int y, int screenWidth, int screenHeight) {
    const int right = clip.right == 0 ? screenWidth : clip.right;
    const int bottom = clip.bottom == 0 ? screenHeight : clip.bottom;
    // A right or bottom of 0 means no limit. Without a clip, x on a screen 1920 wide runs from 0
    // to 1919. With left and right both 300, nothing is subtracted and x is held at 300. The outer
    // max keeps the upper bound from falling below the lower one, which std::clamp requires.
    const int maxX = std::max(clip.left, std::min(right, screenWidth) - (right > clip.left ? 1 : 0));
    const int maxY = std::max(clip.top, std::min(bottom, screenHeight) - (bottom > clip.top ? 1 : 0));
    return {std::clamp(x, clip.left, maxX), std::clamp(y, clip.top, maxY)};
}

CursorClip clipAfterMove(const CursorClip& clip, int modifiers, int cursorX, int cursorY, int canvasHeight) {
    constexpr int kShift = 1, kCtrl = 2, kAlt = 4;
    const int held = modifiers & (kShift | kCtrl | kAlt);
    // Ctrl alone holds the cursor in its column, from its present row downwards; Shift alone lifts
    // the limit. Any other combination, Ctrl with Shift included, keeps the clip, so it outlasts
    // the release of Ctrl.
    if (held == kCtrl) return {cursorX, cursorY, cursorX, canvasHeight};
    if (held == kShift) return {};
    return clip;
}

int roundedQuotient(double a, double b) {
    const double q = a / b;
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The divisor must not be zero;
    // callers here check theirs first.
    return static_cast<int>(q < 0 ? -std::floor(-q + 0.5) : std::floor(q + 0.5));
}

ShotLayout shotLayoutAfterCapture(const ShotOriginalLayout& form, int currentGroupWidth, int currentGroupHeight,
                                  int currentStepsLeft, int stepsWidth, int captureWidth, int captureHeight) {
    ShotLayout l;
    l.groupWidth = currentGroupWidth;
    l.groupHeight = currentGroupHeight;
    l.stepsLeft = currentStepsLeft;
    // Measured against the form's original canvas, not the present one. With a canvas of 400 in a
    // group of 420, a capture of 500 gives a group of 520 and stepsLeft 536. A smaller capture
    // leaves the present sizes, so the group does not shrink back.
    if (captureWidth > form.canvasWidth) {
        l.groupWidth = captureWidth + form.groupWidth - form.canvasWidth;
        l.stepsLeft = l.groupWidth + 16;
    }
    if (captureHeight > form.canvasHeight) l.groupHeight = captureHeight + form.groupHeight - form.canvasHeight;
    l.windowHeight = l.groupHeight + 40;
    l.canvasWidth = captureWidth;
    l.canvasHeight = captureHeight;
    l.windowWidth = l.groupWidth + stepsWidth + 23;
    return l;
}

ShotSplitSize shotSplitSize(int cols, int rows, int captureWidth, int captureHeight) {
    ShotSplitSize s;
    if (cols < kShotMinCells || rows < kShotMinCells) {
        s.check = ShotSplitCheck::TooFew;
        return s;
    }
    if (cols > kShotMaxCells || rows > kShotMaxCells) {
        s.check = ShotSplitCheck::TooMany;
        return s;
    }
    // Rounded, so the cells may not cover the picture exactly: 100 pixels in 8 columns give 13
    // each, 104 in all. 4 pixels in 10 columns round to 0 and end as EmptyCells.
    s.cellWidth = roundedQuotient(captureWidth, cols);
    s.cellHeight = roundedQuotient(captureHeight, rows);
    if (s.cellWidth <= 0 || s.cellHeight <= 0) s.check = ShotSplitCheck::EmptyCells;
    return s;
}

namespace {

std::string decimalText(double v) {
    // Whole numbers are written without a decimal point. The bound keeps the cast within the range
    // of long long.
    if (v == std::trunc(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

std::string shotSpinText(const std::string& boxText, int step) {
    if ((step > 0 && boxText == "99") || (step < 0 && boxText == "3")) return boxText;
    return decimalText(shotBoxNumber(boxText) + step);
}

pic::Picture drawShotGrid(pic::Canvas& canvas, const pic::Picture& capture, int rows, int cols, int cellWidth,
                          int cellHeight) {
    constexpr int kGridLineColour = 0xFF0000;
    const int cw = canvas.width(), ch = canvas.height();
    canvas.clear();
    canvas.drawPicture(capture, 0, 0);
    for (int i = 1; i <= rows; ++i) canvas.drawLine(0, i * cellHeight, cw, i * cellHeight, kGridLineColour);
    for (int j = 1; j <= cols; ++j) canvas.drawLine(j * cellWidth, 0, j * cellWidth, ch, kGridLineColour);
    return canvas.picture();
}

rt::Array2<std::string> cutShotCells(const pic::Picture& lined, int rows, int cols, int cellWidth, int cellHeight) {
    rt::Array2<std::string> cells(rows, cols);
    pic::Canvas cell(cellWidth, cellHeight);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            // One canvas serves all cells. Without clearing, a cell that reaches past the picture
            // could keep pixels of the cell before.
            cell.clear();
            cell.copyRect(lined, (c - 1) * cellWidth, (r - 1) * cellHeight, cellWidth, cellHeight, 0, 0);
            cells(r, c) = cell.toBmpBytes();
        }
    return cells;
}

std::optional<int> locatorCount(int extent, int position) {
    // Keeps zero out of the division. Otherwise an extent of 400 with a position of 50 gives 8
    // cells.
    if (position <= 0) return std::nullopt;
    return roundedQuotient(extent, position);
}

double shotBoxNumber(const std::string& text) { return leadingNumber(text); }

std::optional<std::string> clampedPrecisionText(const std::string& precisionText) {
    // Stays empty when the text needs no correction; a value is the text to put in its place.
    std::optional<std::string> out;
    double v = shotBoxNumber(precisionText);
    if (v == 0) {
        out = "1";
        v = 1;
    }
    if (v > 99) out = "99";
    return out;
}

std::optional<std::string> clampedExtraPrecisionText(const std::string& extraText, const std::string& precisionText) {
    // The two percentages together may reach 99: with a precision of 80, an extra of 25 becomes
    // "19", while 10 is left alone.
    const double limit = 99 - shotBoxNumber(precisionText);
    if (shotBoxNumber(extraText) > limit) return decimalText(limit);
    return std::nullopt;
}

int shotThreshold(const std::string& precisionText, const std::string& extraText, const std::string& symbol) {
    double k = std::trunc(shotBoxNumber(precisionText));
    // Only "." takes the extra: 80 and 15 give 95 for it and 80 for other symbols. The cap matters
    // because a match must lie above the threshold, and even identical cells score about 100.
    if (symbol == ".") {
        k = std::trunc(k + shotBoxNumber(extraText));
        if (k > 99) k = 99;
    }
    return static_cast<int>(k);
}

int countMatchingPixels(const std::string& a, const std::string& b, int cellWidth, int cellHeight, int tolerance) {
    // BMP rows are filled up to a multiple of 4 bytes. A width of 21 has 63 colour bytes and 1 of
    // padding; a width of 20 has 60 and none, which the outer % 4 turns from 4 into 0.
    const std::size_t pad = static_cast<std::size_t>((4 - (cellWidth * 3) % 4) % 4);
    const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
    const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
    const std::size_t la = a.size(), lb = b.size();
    std::size_t pos = 54;  // 0-based index of the first blue byte (byte 55)
    int count = 0;
    for (int row = 0; row < cellHeight; ++row) {
        for (int x = 0; x < cellWidth; ++x) {
            if (la < pos + 3) break;
            // Compares the sums of the three colour bytes, not each channel, so two colours with
            // equal sums count as equal. Pixels missing from b count as black; where a ends,
            // counting stops.
            const int sa = pa[pos] + pa[pos + 1] + pa[pos + 2];
            const int sb = lb >= pos + 3 ? pb[pos] + pb[pos + 1] + pb[pos + 2] : 0;
            const int d = sa - sb;
            if (d >= -tolerance && d <= tolerance) ++count;
            pos += 3;
        }
        pos += pad;
    }
    return count;
}

int shotPixelEstimate(const std::string& cellBmp) {
    // Taken from the length alone, padding included. A 20 by 20 cell has 1254 bytes and gives 1199
    // / 3 = 399, one below its 400 pixels.
    return cellBmp.size() < 55 ? 0 : static_cast<int>((cellBmp.size() - 55) / 3);
}

float shotMatchPercent(int matching, int estimate) {
    if (estimate <= 0) return 0.0f;
    const double q = static_cast<double>(matching) / estimate;
    // Rounded to whole percents: 380 of 399 is 0.952 and gives 95.
    const double rounded = std::floor(q * 100 + 0.5) / 100;
    return static_cast<float>(rounded * 100);
}

// Strictly above: at a threshold of 95, a score of 95 fails and 96 passes. The small margin
// absorbs float noise.
bool shotCellMatches(float percent, int threshold) { return percent - static_cast<float>(threshold) > 0.0000001f; }

std::string shotTextMap(const rt::Array2<std::string>& symbols, int rows, int cols, bool walled) {
    std::string out;
    // The frame is one cell wider on each side: 6 columns give 8 '#'.
    const std::string edge = std::string(static_cast<std::size_t>(std::max(cols, 0) + 2), '#') + "\r\n";
    if (walled) out += edge;
    for (int r = 1; r <= rows; ++r) {
        if (walled) out += '#';
        for (int c = 1; c <= cols; ++c) {
            const std::string s = symbols.at(r, c, std::string());
            out += s.empty() ? std::string(" ") : s;
        }
        if (walled) out += '#';
        out += "\r\n";
    }
    if (walled) out += edge;
    return out;
}

ShotCounts shotCounts(const rt::Array2<std::string>& symbols, int rows, int cols) {
    ShotCounts n;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            const std::string s = symbols.at(r, c, std::string());
            // A symbol may count twice: "*" is a box on a goal and "+" a player on a goal.
            if (s == "$" || s == "*") ++n.boxes;
            if (s == "*" || s == "." || s == "+") ++n.goals;
            if (s == "@" || s == "+") ++n.players;
        }
    return n;
}

std::string shotCountsCaption(const ShotCounts& c, bool full) {
    if (full)
        return gbk(" 截取屏幕关卡源图显示  目前箱子数=") + std::to_string(c.boxes) + gbk(" 目标数=") +
               std::to_string(c.goals) + gbk(" 主角数=") + std::to_string(c.players);
    return gbk(" 截取屏幕关卡源图显示  目前箱子数:") + std::to_string(c.boxes) + gbk("目标数=") + std::to_string(c.goals);
}

std::vector<ShotCell> recogniseSimilarCells(rt::Array2<std::string>& symbols, const rt::Array2<std::string>& pictures,
                                            int rows, int cols, const std::string& a, const std::string& symbol,
                                            int cellWidth, int cellHeight, int tolerance, int threshold) {
    std::vector<ShotCell> set;
    // The sample's estimate serves for every cell, since cells of one split share their size.
    const int n = shotPixelEstimate(a);
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j) {
            // Only cells still without a symbol are tried, so earlier results are not overwritten
            // and the returned list holds just the cells filled by this call.
            if (!symbols.inRange(i, j) || !symbols(i, j).empty()) continue;
            const std::string& b = pictures.inRange(i, j) ? pictures(i, j) : a;
            const int m = countMatchingPixels(a, b, cellWidth, cellHeight, tolerance);
            if (!shotCellMatches(shotMatchPercent(m, n), threshold)) continue;
            symbols(i, j) = symbol;
            set.push_back({i, j});
        }
    return set;
}
