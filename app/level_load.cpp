/*
 * Fills one LevelLoad step by step while checks run in a fixed order, so an early return carries
 * only what was established by then. A refusal adds its reason and message to that partly filled
 * value; a level that passes also gets its key lines, solution note and caption. The two load
 * functions at the end do not read the level themselves: they pass the number to the presenter
 * hook.
 */
#include "app/level_load.h"

#include <span>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "app/presenters.h"
#include "platform/codepage.h"

namespace {

PlayerMessage refusalMessage(LevelRejection why, const AppState& a, int n) {
    switch (why) {
        case LevelRejection::NoBox:
        case LevelRejection::BadData:
            return {gbk("错误的关卡数据发生在【") + a.collectionFileName + gbk("】关卡文件第") + std::to_string(n) +
                        gbk("关"),
                    gbk("请检查关卡数据"), ui::Icon::Error};
        case LevelRejection::NoPlayer:
            return {gbk("关卡未发现主角"), gbk("错误关卡"), ui::Icon::Error};
        case LevelRejection::NotClosed:
            return {gbk("关卡未封闭"), gbk("错误关卡"), ui::Icon::Error};
        case LevelRejection::None:
            break;
    }
    return {};
}

// load.level must be set before this call, because the message names it: a request for level 99 of
// 20 reports level 1.
LevelLoad refused(LevelLoad load, LevelRejection why, const AppState& a) {
    load.result = LoadResult::Rejected;
    load.rejection = why;
    load.refusal = refusalMessage(why, a, load.level);
    return load;
}

std::string captionOf(const AppState& a, const core::Board& board, int goalCount, int n) {
    // Unequal counts do not refuse a level: 3 goals with 4 boxes still loads, and this warning
    // replaces the level numbers.
    if (goalCount != board.boxCount()) return a.baseCaption + gbk(" □ 关卡存在设计异常,请按F2键查看");
    return a.baseCaption + gbk(" □总") + std::to_string(a.levelCount) + gbk("关 □当前第") + std::to_string(n) + gbk("关");
}

}  // namespace

LevelLoad readLevelLoad(const AppState& a, int n, bool replay) {
    LevelLoad load;
    if (n == 0) return load;
    // Numbers from files may be stale: outside the collection means level 1.
    if (n < 0 || n > a.levelCount) n = 1;
    load.level = n;
    if (a.levelCount < 1) return load;  // no collection opened yet
    core::LevelBoard level = core::boardFromLevelLines(std::span<const std::string_view>(a.levelLines.lineViews(n)));
    // The result stays NoLevel here, so the caller gets no refusal message, though level is
    // already set.
    if (level.problem == core::LevelProblem::NoBoardLines) return load;
    // A level taller than the table was cut when it was read; one wider than
    // the board may be is refused the same way.
    if (a.levelLines.overflowed(n) || level.problem == core::LevelProblem::TooWide)
        return refused(std::move(load), LevelRejection::BadData, a);

    load.board = std::move(level.board);
    load.goalCount = load.board.goalCount();
    // A replay reloads the level it started on: its boxes were checked then.
    if (!replay && load.board.boxCount() == 0) return refused(std::move(load), LevelRejection::NoBox, a);
    if (!load.board.playerOnBoard()) return refused(std::move(load), LevelRejection::NoPlayer, a);
    if (!level.closed) return refused(std::move(load), LevelRejection::NotClosed, a);

    load.result = LoadResult::Loaded;
    load.keys = readKeyLines(std::span<const std::string_view>(a.levelExtraLines.lineViews(n)));
    // The count may exceed the ten solutions stored: 12 solution lines are reported as 12.
    load.solutionNote = load.keys.solutionCount > 0
                            ? gbk("★箱子文件有") + std::to_string(load.keys.solutionCount) + gbk("个答案")
                            : gbk("★箱子文件无解");
    load.caption = captionOf(a, load.board, load.goalCount, n);
    return load;
}

LoadResult loadLevelResult(int n) { return presenters.loadLevel(n); }

void loadLevel(int n) { loadLevelResult(n); }
