#include "records/reverse_rules.h"

#include "core/moves.h"

namespace reverse {

namespace {

// The direction (1..4) of a step type, and the step type of a direction
// with or without a box.
int directionOf(int type) { return type >= 5 ? type - 4 : type; }
int typeOf(int direction, bool withBox) { return direction + (withBox ? kPullUp - kWalkUp : 0); }

}  // namespace

core::Board pullBoardOf(const core::Board& forward) {
    core::Board pull(forward.rows(), forward.cols());
    for (int r = 1; r <= forward.rows(); ++r)
        for (int c = 1; c <= forward.cols(); ++c) {
            int code = forward(r, c);
            switch (code) {
                case core::kBox: code = core::kGoal; break;
                case core::kGoal: code = core::kBox; break;
                case core::kPlayerOnGoal: code = core::kBox; break;  // a forward goal: a box of the pull game
                default: break;
            }
            if (code != core::kFloor) pull.set(r, c, code);
        }
    return pull;
}

bool validPullerEnd(const core::Board& pullBoard, const core::Board& forward, core::Cell cell) {
    if (!forward.inside(cell.row, cell.col) || !pullBoard.contains(cell.row, cell.col)) return false;
    return !core::hasBox(pullBoard(cell.row, cell.col)) && pullBoard(cell.row, cell.col) != core::kWall;
}

void placePullerOnBoard(core::Board& pullBoard, core::Cell ghost, core::Cell end) {
    if (!pullBoard.contains(end.row, end.col)) return;
    if (pullBoard.contains(ghost.row, ghost.col) && ghost != end && pullBoard(ghost.row, ghost.col) == core::kPlayer)
        pullBoard.set(ghost.row, ghost.col, core::kFloor);
    const int code = pullBoard(end.row, end.col);
    if (code == core::kFloor) pullBoard.set(end.row, end.col, core::kPlayer);
    else if (code == core::kGoal) pullBoard.set(end.row, end.col, core::kPlayerOnGoal);
    else if (core::hasPlayer(code)) pullBoard.set(end.row, end.col, code);  // the ghost's own cell
}

char pullTextLetter(int type) { return type >= 1 && type <= 8 ? core::reverseLetter(directionOf(type), type >= 5) : 0; }

int pullStepType(char letter) {
    const core::Letter l = core::readReverseLetter(letter);
    return l.direction == 0 ? 0 : typeOf(l.direction, l.withBox);
}

int takeBackType(char letter) {
    const core::Letter l = core::readReverseLetter(letter);
    return l.direction == 0 ? 0 : typeOf(core::opposite(l.direction), l.withBox);
}

core::Change reverseStep(core::Board& pullBoard, int type) {
    if (type < 1 || type > 8) return {};
    return core::pull(pullBoard, directionOf(type), type >= 5);
}

core::Change undoReverseStep(core::Board& pullBoard, int type) {
    if (type < 1 || type > 8) return {};
    // The puller moves back in the type's direction; a pull taken back pushes.
    const int d = directionOf(type);
    const bool pull = type >= 5;
    const core::StepCase c = core::classifyStep(pullBoard, d);
    const bool push = c != core::StepCase::WalkOntoFloor && c != core::StepCase::WalkOntoGoal;
    if (c == core::StepCase::Blocked || push != pull) return {};
    return core::step(pullBoard, d);
}

bool isReverseSolved(const core::Board& pullBoard, core::Cell puller, core::Cell forwardPlayer) {
    // Every box on a goal too: where the level has more goals than boxes the
    // pull game has a box left over, and a position with one off its goal
    // would be no forward position read backwards.
    return pullBoard.count(core::kGoal) == 0 && pullBoard.count(core::kBox) == 0 && puller == forwardPlayer;
}

std::string convertPullTextToMoveText(std::string_view pullText) {
    std::string out;
    out.reserve(pullText.size());
    // Read forwards by character so that no trail byte counts, then backwards.
    std::string letters;
    for (int pos = 1; pos <= static_cast<int>(pullText.size());) {
        const core::MoveChar mc = core::moveCharAt(pullText, pos);
        if (mc.length == 1) letters += pullText[static_cast<std::size_t>(pos - 1)];
        pos += mc.length;
    }
    for (auto it = letters.rbegin(); it != letters.rend(); ++it)
        if (const char push = core::forwardLetterOf(*it)) out += push;
    return out;
}

}  // namespace reverse
