#include <chrono>
#include <vector>

#include "app/globals.h"
#include "display/side_menu.h"
#include "display/sprites.h"
#include "play/board_effects.h"
#include "play/completion.h"
#include "play/step_engine.h"
#include "playback/executors.h"
#include "playback/move_text.h"
#include "playback/playback.h"
#include "platform/codepage.h"
#include "platform/runtime.h"
#include "platform/ui.h"

namespace {

// wallMap: 1 a wall, kOffBoard the ring around the board.
constexpr unsigned char kOffBoard = 2;

// A board-sized map of flags, 1-based like `board`, with a ring of blocked
// cells around it so that no step or push ever reads outside.
class CellMap {
public:
    CellMap(int rows, int cols) : cols_(cols + 2), cells_(static_cast<std::size_t>((rows + 2) * (cols + 2)), 0) {}
    unsigned char& at(int r, int c) { return cells_[static_cast<std::size_t>(r * cols_ + c)]; }

private:
    int cols_;
    std::vector<unsigned char> cells_;
};

// Marks applyMoveText's run for startPlayback, which starts nothing under it.
struct RunGuard {
    RunGuard() { G().playback.instantRunInProgress = 1; }
    ~RunGuard() { G().playback.instantRunInProgress = 0; }
};

// Lets the window paint during a long run: the waiting events (the user's
// input dropped) are processed at most every few milliseconds, which keeps it
// as responsive as processing them after every letter at a fraction of the cost.
class PaintPump {
public:
    void operator()() {
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::milliseconds(5)) return;
        rt::processEventsWithoutInput();
        last_ = std::chrono::steady_clock::now();
    }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

struct RunResult {
    int failingPosition = 0;  // 0: every character could be made
    bool stepped = false;
    bool historyCut = false;  // a step left the redo line
};

// Boxes and the player move on the maps only; walls are read from `board`,
// which does not change during the run.
RunResult runOverMaps(const std::string& text, int length, CellMap& boxMap, CellMap& unmovedMap, CellMap& wallMap) {
    auto& g = G();
    auto& a = g.app;
    auto& pl = g.play;
    RunResult res;
    PaintPump pump;
    for (int i = 1; i <= length;) {
        const MoveChar ch = moveCharAt(text, i);
        if (ch.direction != 0) {
            const Direction& d = directionInfo(ch.direction);
            const int tr = a.playerRow + d.rowStep, tc = a.playerCol + d.colStep;
            const int br = tr + d.rowStep, bc = tc + d.colStep;
            // Off the board's edge nothing happens, as in the timed run.
            if (wallMap.at(tr, tc) == kOffBoard) {
                i += ch.length;
                pump();
                continue;
            }
            if (!res.stepped) {
                // Steps go on from the committed position, whatever undos left.
                res.stepped = true;
                pl.moveCount = pl.committedMoveCount;
                pl.pushCount = pl.committedPushCount;
            }
            const bool push = boxMap.at(tr, tc) == 1;
            // As for a keyed step: a letter that the redo line holds next
            // replays it; the first other one ends the history there, which
            // then grows once, for the rest of the text.
            const char letter = push ? d.pushLetter : d.walkLetter;
            const int next = pl.moveCount + 1;
            if (!res.historyCut && !(next <= pl.redoLimit && next <= pl.moveHistory.size() &&
                                     pl.moveHistory(next).size() == 1 && pl.moveHistory(next)[0] == letter)) {
                res.historyCut = true;
                pl.moveHistory.resizeKeep(pl.moveCount + (length - i + 1));
            }
            if (push) {
                if (boxMap.at(br, bc) == 1 || wallMap.at(br, bc) != 0) {
                    res.failingPosition = i;
                    return res;
                }
                boxMap.at(br, bc) = 1;
                boxMap.at(tr, tc) = 0;
                a.playerRow = tr;
                a.playerCol = tc;
                pl.moveCount += 1;
                pl.moveHistory(pl.moveCount) = std::string(1, letter);
                pl.pushCount += 1;
                unmovedMap.at(br, bc) = 0;
            } else {
                if (wallMap.at(tr, tc) == 1) {
                    res.failingPosition = i;
                    return res;
                }
                a.playerRow = tr;
                a.playerCol = tc;
                pl.moveCount += 1;
                pl.moveHistory(pl.moveCount) = std::string(1, letter);
            }
        }
        i += ch.length;
        pump();
    }
    return res;
}

void writeBoardFromMap(CellMap& boxMap) {
    auto& a = G().app;
    for (int r = 1; r <= a.boardRows; ++r) {
        for (int c = 1; c <= a.boardCols; ++c) {
            int& cell = a.board(r, c);
            if (cell == kBox || cell == kPlayer) cell = kFloor;
            else if (cell == kBoxOnGoal || cell == kPlayerOnGoal) cell = kGoal;
            if (boxMap.at(r, c) == 1) cell = cell == kGoal ? kBoxOnGoal : kBox;
        }
    }
    int& cell = a.board(a.playerRow, a.playerCol);
    cell = cell == kGoal ? kPlayerOnGoal : kPlayer;
}

// The probe tile for an unmoved box on a goal, when the analysis asked for it.
bool showsProbe(CellMap& unmovedMap, bool markUnmoved, int r, int c) {
    return markUnmoved && G().app.board(r, c) == kBoxOnGoal && unmovedMap.at(r, c) == 1;
}

// Every object of gameArea made anew from the board. In level-fits-window
// mode the walls are joined pieces, which only the display's full rebuild
// draws: it makes the board there, and the probe tiles go over it.
void rebuildSpritesAfterRun(CellMap& unmovedMap, bool markUnmoved) {
    auto& g = G();
    const auto& a = g.app;
    auto& p = g.playback;
    const bool joinedWalls = g.display.levelFitsWindow == 1;
    if (joinedWalls) rebuildBoardSprites();
    else destroyAllGameAreaObjects();
    p.unmovedCount = 0;
    for (int r = 1; r <= a.boardRows; ++r) {
        for (int c = 1; c <= a.boardCols; ++c) {
            if (showsProbe(unmovedMap, markUnmoved, r, c)) {
                if (joinedWalls) destroyTaggedSprites(r, c);
                placeCellSprite(tmpl::probeBox(), r, c, true);
                p.unmovedCount += 1;
                continue;
            }
            if (joinedWalls) continue;
            switch (a.board(r, c)) {
            case kWall: placeCellSprite(tmpl::wall(), r, c, true); break;
            case kPlayer: g.display.playerSprite = placeCellSprite(tmpl::player(), r, c, false); break;
            case kPlayerOnGoal: g.display.playerSprite = placeCellSprite(tmpl::playerOnGoal(), r, c, false); break;
            case kBox: placeCellSprite(tmpl::box(), r, c, true); break;
            case kGoal: placeCellSprite(tmpl::goal(), r, c, true); break;
            case kBoxOnGoal: placeCellSprite(tmpl::boxOnGoal(), r, c, true); break;
            default: break;
            }
        }
    }
}

}  // namespace

void applyMoveText(const std::string& text) {
    auto& g = G();
    auto& a = g.app;
    auto& pl = g.play;
    auto& p = g.playback;
    const bool markUnmoved = p.markUnmovedBoxes == 1;
    p.markUnmovedBoxes = 0;
    if (!levelWithBoxesOnBoard()) {
        p.playbackActive = 0;
        return;
    }
    const int rows = a.boardRows, cols = a.boardCols;
    CellMap boxMap(rows, cols), unmovedMap(rows, cols), wallMap(rows, cols);
    for (int r = 0; r <= rows + 1; ++r)
        for (int c = 0; c <= cols + 1; ++c) {
            const bool inside = r >= 1 && r <= rows && c >= 1 && c <= cols;
            const int code = inside ? a.board(r, c) : kFloor;
            wallMap.at(r, c) = !inside ? kOffBoard : code == kWall ? 1 : 0;
            boxMap.at(r, c) = unmovedMap.at(r, c) = (code == kBox || code == kBoxOnGoal) ? 1 : 0;
        }
    const int entryRow = a.playerRow, entryCol = a.playerCol;
    const int entryMoves = pl.moveCount, entryPushes = pl.pushCount;
    const auto entryHistory = pl.moveHistory;
    const int length = std::min<int>(p.playbackLength, static_cast<int>(text.size()));

    RunResult res;
    {
        RunGuard guard;
        rt::processEventsWithoutInput();
        res = runOverMaps(text, length, boxMap, unmovedMap, wallMap);
    }

    if (res.failingPosition != 0) {
        a.playerRow = entryRow;
        a.playerCol = entryCol;
        pl.moveCount = entryMoves;
        pl.pushCount = entryPushes;
        pl.moveHistory = entryHistory;
        p.playbackActive = 0;
        showPlaybackFailure(res.failingPosition);
        return;
    }

    writeBoardFromMap(boxMap);
    if (res.historyCut) {
        pl.moveHistory.resizeKeep(pl.moveCount);
        pl.redoLimit = pl.moveCount;
    }
    p.playbackActive = 0;
    commitMoveCounters(res.stepped);
    writeStatusText(pl.committedMoveCount, pl.committedPushCount);
    p.playbackText.clear();
    g.records.bestMovesLurd.clear();
    g.records.bestPushesLurd.clear();
    rebuildSpritesAfterRun(unmovedMap, markUnmoved);
    ui::setFocus(g.mainWindow, gbk("游戏区"));
    checkCompletion();
    if (markUnmoved)
        ui::setCaption(g.mainWindow, a.baseCaption + gbk("   关卡分析:发现未移动的箱子数") + std::to_string(p.unmovedCount) +
                                         gbk("个"));
}
