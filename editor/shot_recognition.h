#pragma once
// The rules of the screenshot-to-level tool as plain functions: the capture
// rectangle and magnifier, the window growth, the grid split, the cell
// comparison of the smart recognition and the level text made of the cells.
#include <optional>
#include <string>
#include <vector>

#include "platform/arrays.h"
#include "platform/canvas.h"

// ---- Capture window --------------------------------------------------------

struct CaptureRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
// The rectangle from the press point to the release point with left <= right
// and top <= bottom.
CaptureRect normalisedCaptureRect(int pressX, int pressY, int releaseX, int releaseY);
// The picture that goes to the clipboard: the rectangle of the shown screen
// without its last column and row, (w - 1) x (h - 1); empty when that has no
// pixel (a click without a drag, a rectangle one pixel wide or high).
pic::Picture capturedPicture(const pic::Picture& shown, const CaptureRect& r);

// Where the 240 x 240 magnifier stands for a cursor at (x, y).
struct Point {
    int x = 0, y = 0;
};
Point magnifierPlace(int x, int y, int screenWidth, int screenHeight);

// The cursor confinement of the capture window: the cursor stays inside
// (left..right, top..bottom); a right of 0 means the screen width and a bottom
// of 0 the screen height, so {0, 0, 0, 0} is the whole screen.
struct CursorClip {
    int left = 0, top = 0, right = 0, bottom = 0;
};
Point confinedCursor(const CursorClip& clip, int x, int y, int screenWidth, int screenHeight);
// The confinement after a mouse move with these modifiers (ui bits): Ctrl alone
// keeps the cursor's column and forbids rows above the current one, Shift
// alone frees it, anything else keeps the clip as it is.
CursorClip clipAfterMove(const CursorClip& clip, int modifiers, int cursorX, int cursorY, int canvasHeight);

// ---- Shot-to-level window --------------------------------------------------

// a / b rounded to the nearest integer, halves away from zero; b != 0.
int roundedQuotient(double a, double b);

// Sizes after a capture of w x h (the window grows, never shrinks).
struct ShotLayout {
    int groupWidth = 0, groupHeight = 0;  // shotSourceGroup
    int stepsLeft = 0;                    // shotStepsGroup's left edge
    int windowWidth = 0, windowHeight = 0;
    int canvasWidth = 0, canvasHeight = 0;  // shotGridCanvas
};
struct ShotOriginalLayout {
    int groupWidth = 378, groupHeight = 440, canvasWidth = 360, canvasHeight = 416;
};
ShotLayout shotLayoutAfterCapture(const ShotOriginalLayout& form, int currentGroupWidth, int currentGroupHeight,
                                  int currentStepsLeft, int stepsWidth, int captureWidth, int captureHeight);

constexpr int kShotMinCells = 3;
constexpr int kShotMaxCells = 99;
enum class ShotSplitCheck { Ok, TooFew, TooMany, EmptyCells };
struct ShotSplitSize {
    ShotSplitCheck check = ShotSplitCheck::Ok;
    int cellWidth = 0, cellHeight = 0;
};
// The cell size of a split of a w x h capture into cols x rows cells, or why
// it is refused: fewer than 3 or more than 99 cells a side, or a cell that
// comes out 0 pixels wide or high.
ShotSplitSize shotSplitSize(int cols, int rows, int captureWidth, int captureHeight);

// The split drawn: the capture at the top-left of the canvas (its size kept;
// the canvas cleared first) with a red line under every row of cells and
// right of every column; returns the canvas's picture.
pic::Picture drawShotGrid(pic::Canvas& canvas, const pic::Picture& capture, int rows, int cols, int cellWidth,
                          int cellHeight);
// The cells of the split picture, row by row: each cell's rectangle as
// 24-bit BMP bytes of cellWidth x cellHeight (black where the picture ends).
rt::Array2<std::string> cutShotCells(const pic::Picture& lined, int rows, int cols, int cellWidth, int cellHeight);

// The text of a grid size box after its arrow button: the number plus the
// step, unless the text is exactly the stop ("99" going up, "3" going down).
std::string shotSpinText(const std::string& boxText, int step);
// The cell count a locator bar at position p gives over an extent; nullopt
// for a bar at 0 or before it (no cell edge there).
std::optional<int> locatorCount(int extent, int position);

// ---- Recognition ----------------------------------------------------------

// The number a box holds, as the window reads it (no number reads 0).
double shotBoxNumber(const std::string& text);
// The precision box after a change: "1" for 0, "99" above 99; nullopt when the
// text stands.
std::optional<std::string> clampedPrecisionText(const std::string& precisionText);
// The extra precision box after a change: at most 99 - precision.
std::optional<std::string> clampedExtraPrecisionText(const std::string& extraText, const std::string& precisionText);
// The percentage a cell must exceed to be taken for the symbol.
int shotThreshold(const std::string& precisionText, const std::string& extraText, const std::string& symbol);

// Pixels of cell A and cell B (24-bit BMP bytes of cellWidth x cellHeight)
// whose colour sums differ by at most the tolerance; only A's length limits
// the walk, and B is read as 0 where it is shorter.
int countMatchingPixels(const std::string& a, const std::string& b, int cellWidth, int cellHeight, int tolerance);
// The pixel count the comparison divides by: (bytes of A - 55) / 3, padding
// included.
int shotPixelEstimate(const std::string& cellBmp);
// The match percentage: matching / estimate rounded to two decimals, times 100.
float shotMatchPercent(int matching, int estimate);
bool shotCellMatches(float percent, int threshold);

// The level text of the confirmed cells (rows x cols of the table; an empty
// entry is a blank), every line ending in CR LF; walled: framed by "#".
std::string shotTextMap(const rt::Array2<std::string>& symbols, int rows, int cols, bool walled);

struct ShotCounts {
    int boxes = 0, goals = 0, players = 0;
};
ShotCounts shotCounts(const rt::Array2<std::string>& symbols, int rows, int cols);
// The caption of the picture's group box after a confirmation or a right
// click (full) and after an undo (short).
std::string shotCountsCaption(const ShotCounts& c, bool full);

// The smart recognition of one confirming click: every cell still empty whose
// picture matches the clicked cell's picture A takes the symbol. Cells are
// visited row by row; the function returns the cells it set (row, column).
struct ShotCell {
    int row = 0, col = 0;
};
std::vector<ShotCell> recogniseSimilarCells(rt::Array2<std::string>& symbols, const rt::Array2<std::string>& pictures,
                                            int rows, int cols, const std::string& a, const std::string& symbol,
                                            int cellWidth, int cellHeight, int tolerance, int threshold);
