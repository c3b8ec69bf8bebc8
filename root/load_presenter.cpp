// The presenters of a level load and a collection open: the effects that
// follow the values readLevelLoad and readCollectionFile return, in the
// order the rest of the game relies on (what a load resets, what it leaves).
#include <string>

#include "app/collection.h"
#include "app/globals.h"
#include "app/level_load.h"
#include "app/progress.h"
#include "app/solution_records.h"
#include "display/background.h"
#include "display/display_state.h"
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
#include "play/play_state.h"
#include "playback/playback.h"
#include "playback/playback_state.h"
#include "records/reverse_mode.h"
#include "root/presenters.h"

namespace {

// A refused level: the board is left empty, the message shown, the level
// memory removed when the load would have written it, and the default
// collection opened in its place, once. When the fallback's own level is
// refused too, the board stays empty instead of opening the same file again
// and again.
LoadResult rejectLevel(const LevelLoad& load) {
    auto& a = G().app;
    a.board = core::Board();
    a.goalCount = 0;
    clearGameArea();
    showPlayerMessage(load.refusal);
    if (load.level > 1) forgetLevelMemory();
    if (a.levelFallbackRunning == 0) {
        a.levelFallbackRunning = 1;
        openCollection(defaultCollectionPath());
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

// What every load that gets past level 0 resets, whatever it finds: the
// old board's state, its key lines and its record, the modes.
void resetForLoad() {
    auto& g = G();
    auto& a = g.app;
    if (a.settingSound == 1) {
        if (auto wav = res::bytes("sounds/level_opened.wav")) sound::playWav(*wav);
    }
    a.playbackPaused = 0;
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
    a.levelSolved = 0;
    a.reverseMode = 0;
}

// The window takes the size of the new board.
void layOutForBoard(int rows, int cols, bool replay) {
    auto& g = G();
    auto& a = g.app;
    a.pathGrid.redim(rows, cols, 2);
    if (!replay) {
        if (g.display.levelFitsWindow == 1) {
            // A window too small for one pixel a cell keeps the last cell size.
            if (const int s = fitCellSize(rows, cols); s >= 1) {
                scaleCellTemplates(s);
                g.display.cellSize = s;
                ui::setGeometry(g.mainWindow, gbk("游戏区"), {31, 31, cols * s, rows * s});
            }
        } else {
            // Each level starts from the skin's own cell; ends with applyWindowMode for the modes 1, 3, 4 and 6.
            placeWindowFitsLevel(g.display.skinTileEdge);
        }
    }
    applyBackgroundSource();
    refreshBackdrops();
}

}  // namespace

LoadResult presentLevelLoad(int n) {
    auto& g = G();
    auto& a = g.app;
    auto& p = g.play;

    leaveReverseModeForLevelLoad();
    if (n == 0) return LoadResult::NoLevel;
    // A replay reload asked for by its starter keeps the playback; any other
    // load during a playback stops it first.
    const bool replay = levelLoadKeepsPlayback();
    resetForLoad();

    const LevelLoad load = readLevelLoad(a, n, replay);
    if (load.result == LoadResult::NoLevel) return LoadResult::NoLevel;
    if (load.rejection == LevelRejection::BadData) return rejectLevel(load);
    n = load.level;

    if (n > 1) writeLevelMemory(n);
    p.history() = core::History();
    a.board = load.board;
    a.goalCount = load.goalCount;
    layOutForBoard(load.board.rows(), load.board.cols(), replay);

    if (!replay) {
        if (load.rejection == LevelRejection::NoBox) return rejectLevel(load);
        buildBoxPictures();
    }
    if (load.result == LoadResult::Rejected) return rejectLevel(load);

    drawBoard(gameAreaBox(), a.board, g.display.playerSprite);
    p.playerFacing = 1;

    a.levelTitle = load.keys.title;
    a.levelAuthor = load.keys.author;
    a.levelAdapter = load.keys.adapter;
    a.levelTime = load.keys.time;
    for (int i = 1; i <= kMaxLevelSolutions; ++i)
        a.levelSolutions(i) = load.keys.solutions[static_cast<std::size_t>(i - 1)];

    if (!replay) placeRulerLabels();
    placeLevelNote();

    // The lookup reads the board lines of the current level.
    a.currentLevel = n;
    lookUpLevelRecord();
    a.recordStatusText += load.solutionNote;
    a.currentLevel = n;
    a.levelSolutionCount = load.keys.solutionCount;
    // Only now is the file known to hold a level that can be played.
    a.collectionPath = a.levelSetPath;
    a.collectionReopenPath = a.levelSetPath;

    if (!replay) {
        if (a.keepResumeFileOnce == 0)
            forgetResumeFile();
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

    ui::setCaption(g.mainWindow, load.caption);
    onMainWindowSizeChanged();
    refreshInfoPanel();
    return LoadResult::Loaded;
}

bool presentCollectionOpen(const std::string& path, bool quiet) {
    auto& g = G();
    auto& a = g.app;
    const bool useLevelMemory =
        ui::isChecked(g.mainWindow, gbk("启动对关卡集打开关数的记忆-3")) && a.settingStorage == 0;
    CollectionRead read = readCollectionFile(path, a.keepExtraLines == 1, useLevelMemory);
    if (read.outcome == CollectionRead::Outcome::FileMissing) {
        showPlayerMessage(read.failure);
        return false;
    }
    if (read.outcome == CollectionRead::Outcome::NoLevel) {  // the open collection stays
        if (!quiet) showPlayerMessage(read.failure);
        return false;
    }

    // A playback belongs to the board it started on; a load while it runs
    // would be taken for a replay reload.
    if (a.playbackActive) stopPlayback();

    a.board = core::Board();
    g.play.forgetPosition();
    a.levelCount = read.text.levelCount;
    a.levelLines = std::move(read.text.levelLines);
    a.levelExtraLines = std::move(read.text.levelExtraLines);
    a.levelSetPath = path;
    a.collectionFileName = read.fileName;
    clearGameArea();
    a.currentLevel = 1;
    a.levelMemoryAllowed = read.levelMemoryAllowed ? 1 : 0;

    if (read.rememberedLevel > 0) {
        if (loadLevelResult(read.rememberedLevel) != LoadResult::Loaded) return false;
        a.levelTitle = read.rememberedTitle;
        refreshInfoPanel();
        return true;
    }
    return loadLevelResult(1) == LoadResult::Loaded;
}
