// loadLevel: level n of the open collection becomes the board, in one pass
// whose order the other subsystems rely on (what it resets, what it leaves).
#include <algorithm>
#include <string>
#include <vector>

#include "app/collection.h"
#include "app/globals.h"
#include "app/level_load.h"
#include "app/level_text.h"
#include "app/progress.h"
#include "app/solution_records.h"
#include "display/background.h"
#include "display/layout.h"
#include "display/ruler.h"
#include "display/side_menu.h"
#include "display/skin.h"
#include "display/sprites.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/runtime.h"
#include "platform/sound.h"
#include "platform/ui.h"
#include "play/mouse_control.h"
#include "playback/playback.h"
#include "records/reverse_mode.h"

namespace {

enum class Rejection { NoBox, NoPlayer, NotClosed, BadData };

// A refused level: the board is left empty, the message shown, the level
// memory just written removed, and the default collection opened in its
// place, once. When the fallback's own level is refused too, the board
// stays empty instead of opening the same file again and again.
LoadResult rejectLevel(Rejection why, int n, bool memoryWritten) {
    auto& g = G();
    auto& a = g.app;
    a.board = core::Board();
    a.goalCount = 0;
    clearGameArea();
    switch (why) {
        case Rejection::NoBox:
        case Rejection::BadData:
            ui::messageBox(gbk("错误的关卡数据发生在【") + a.collectionFileName + gbk("】关卡文件第") + std::to_string(n) +
                               gbk("关"),
                           gbk("请检查关卡数据"), ui::Icon::Error);
            break;
        case Rejection::NoPlayer:
            ui::messageBox(gbk("关卡未发现主角"), gbk("错误关卡"), ui::Icon::Error);
            break;
        case Rejection::NotClosed:
            ui::messageBox(gbk("关卡未封闭"), gbk("错误关卡"), ui::Icon::Error);
            break;
    }
    if (memoryWritten) files::removeFile(levelMemoryFilePath());
    if (a.levelFallbackRunning == 0) {
        a.levelFallbackRunning = 1;
        openCollection(files::runDir() + "\\qv.txz");
        a.levelFallbackRunning = 0;
    }
    return LoadResult::Rejected;
}

// A skin that suits the window: a smaller one while the window does not fit
// the screen, a larger one while it takes less than half its width.
void chooseSkinForWindow() {
    const ui::WindowId w = G().mainWindow;
    const std::string run = files::runDir();
    auto tooLarge = [w] {
        return ui::windowWidth(w) > ui::screenWidth() || ui::windowHeight(w) > ui::screenHeight() - 30;
    };
    auto tryLoad = [&run](const char* name) {
        if (files::fileExists(run + name)) loadSkin(run + name);
    };
    if (tooLarge()) {
        tryLoad("\\qvskin2.bmp");
        if (tooLarge()) tryLoad("\\qvskin3.bmp");
    } else if (ui::windowWidth(w) < ui::screenWidth() / 2) {
        tryLoad("\\qvskin1.bmp");
    }
}

std::string caption(const AppState& a, int n) {
    if (a.goalCount != a.boxCount) return a.baseCaption + gbk(" □ 关卡存在设计异常,请按F2键查看");
    return a.baseCaption + gbk(" □总") + std::to_string(a.levelCount) + gbk("关 □当前第") + std::to_string(n) + gbk("关");
}

}  // namespace

LoadResult loadLevelResult(int n) {
    auto& g = G();
    auto& a = g.app;
    auto& p = g.play;

    leaveReverseModeForLevelLoad();
    if (n == 0) return LoadResult::NoLevel;
    // Numbers from files may be stale: outside the collection means level 1.
    if (n < 0 || n > a.levelCount) n = 1;
    // A replay reload asked for by its starter keeps the playback; any other
    // load during a playback stops it first.
    const bool replay = levelLoadKeepsPlayback();

    if (a.settingSound == 1) {
        if (auto wav = res::bytes("sounds/level_opened.wav")) sound::playWav(*wav);
    }
    g.playback.playbackPaused = 0;
    g.playback.playbackSingleStep = 0;
    clearGameArea();
    dropClickSelection();  // a selection of the old board must not push on the new one
    rt::processEvents();

    a.board = core::Board();
    a.recordStatusText.clear();
    a.levelAuthor.clear();
    a.levelAdapter.clear();
    a.levelTitle.clear();
    a.levelTime.clear();
    a.levelSolutions.redim(kMaxLevelSolutions);
    a.levelSolutionCount = 0;
    p.levelSolved = 0;
    g.records.reverseMode = 0;

    if (a.levelCount < 1) return LoadResult::NoLevel;  // no collection opened yet
    // The board and the load's checks, from the level's lines.
    // Views of the file's bytes: a level only played stays no strings.
    core::LevelBoard level = core::boardFromLevelLines(std::span<const std::string_view>(a.levelLines.lineViews(n)));
    if (level.problem == core::LevelProblem::NoBoardLines) return LoadResult::NoLevel;
    // A level taller than the table was cut when it was read; one wider than
    // the board may be is refused the same way.
    if (a.levelLines.overflowed(n) || level.problem == core::LevelProblem::TooWide)
        return rejectLevel(Rejection::BadData, n, n > 1);

    const bool memoryWritten = n > 1;
    if (memoryWritten) writeLevelMemory(n);
    // The size is known from here on; the cells follow once the window is laid out.
    a.board = core::Board(level.board.rows(), level.board.cols());
    a.pathGrid.redim(a.boardRows, a.boardCols, 2);

    if (!replay) {
        if (g.display.levelFitsWindow == 1) {
            // A window too small for one pixel a cell keeps the last cell size.
            if (const int s = fitCellSize(); s >= 1) {
                scaleCellTemplates(s);
                g.display.cellSize = s;
                ui::setGeometry(g.mainWindow, gbk("游戏区"), {31, 31, a.boardCols * s, a.boardRows * s});
            }
        } else {
            placeWindowFitsLevel();  // ends with applyWindowMode for the modes 1, 3, 4 and 6
        }
    }
    applyBackgroundSource();
    refreshBackdrops();

    p.history() = core::History();
    a.board = std::move(level.board);
    a.goalCount = a.board.goalCount();

    if (!replay) {
        if (a.boxCount == 0) return rejectLevel(Rejection::NoBox, n, memoryWritten);
        buildBoxPictures();
    }
    if (!a.board.playerOnBoard()) return rejectLevel(Rejection::NoPlayer, n, memoryWritten);
    if (!level.closed) return rejectLevel(Rejection::NotClosed, n, memoryWritten);

    drawBoard(gameAreaBox(), a.board, g.display.playerSprite);
    p.playerFacing = 1;

    const LevelKeys keys = readKeyLines(std::span<const std::string_view>(a.levelExtraLines.lineViews(n)));
    a.levelTitle = keys.title;
    a.levelAuthor = keys.author;
    a.levelAdapter = keys.adapter;
    a.levelTime = keys.time;
    for (int i = 1; i <= kMaxLevelSolutions; ++i) a.levelSolutions(i) = keys.solutions[static_cast<std::size_t>(i - 1)];

    if (!replay) placeRulerLabels();
    placeLevelNote();

    // The lookup reads the board lines of the current level.
    a.currentLevel = n;
    lookUpLevelRecord();
    a.recordStatusText += keys.solutionCount > 0
                              ? gbk("★箱子文件有") + std::to_string(keys.solutionCount) + gbk("个答案")
                              : gbk("★箱子文件无解");
    a.currentLevel = n;
    a.levelSolutionCount = keys.solutionCount;
    // Only now is the file known to hold a level that can be played.
    a.collectionPath = a.levelSetPath;
    a.collectionReopenPath = a.levelSetPath;

    if (!replay) {
        if (a.keepResumeFileOnce == 0)
            files::removeFile(files::runDir() + "\\ing.sav");
        else
            a.keepResumeFileOnce = 0;
        if (a.settingSkmo == 1) chooseSkinForWindow();
        if (g.display.windowFitsLevel == 1 && g.display.levelFitsWindow == 0) centreMainWindow();
        if (a.settingAdaptWindows == 1) {
            g.display.levelFitsWindow = 1;
            a.settingAdaptWindows = 0;
            cmdLevelFitsWindow();
        }
    }

    ui::setCaption(g.mainWindow, caption(a, n));
    onMainWindowSizeChanged();
    refreshInfoPanel();
    return LoadResult::Loaded;
}
