#pragma once
// Globals of start-up, settings and level collections: the board, the level
// set, the current level's metadata and record fields, the settings mirrors.
#include <memory>
#include <string>

#include "app/kept_writes.h"
#include "app/level_text.h"
#include "core/board.h"
#include "platform/arrays.h"
#include "platform/record_store.h"

// Integer codes of the board cells: the core's.
using core::CellCode;
using core::kFloor;
using core::kPlayer;
using core::kBox;
using core::kGoal;
using core::kPlayerOnGoal;
using core::kBoxOnGoal;
using core::kWall;

constexpr int kMaxBoardLines = core::kMaxBoardRows;  // board lines a level may have
constexpr int kMaxBoardColumns = core::kMaxBoardCols;  // cells a board line may have
constexpr int kMaxExtraLines = 1000;   // other lines kept per level
constexpr int kMaxLevelSolutions = 10;

// One number of the board under its global name: `a.boardRows` (or
// `a.boardRows()`) reads the board's row count where an int is expected.
// A view, so it is written only through the board (board.set, a new Board).
class BoardNumber {
public:
    using Reader = int (*)(const core::Board&);
    BoardNumber(const core::Board& board, Reader read) : board_(&board), read_(read) {}
    BoardNumber(const BoardNumber&) = delete;
    BoardNumber& operator=(const BoardNumber&) = delete;
    operator int() const { return read_(*board_); }
    int operator()() const { return read_(*board_); }

private:
    const core::Board* board_;
    Reader read_;
};

struct AppState {
    // The board of the current level: cells, player, numbered boxes and the
    // inside (interiorMap), one value of the core. The names below are views
    // onto it: they read as numbers and cannot drift from the board.
    core::Board board{1, 1};
    const BoardNumber boardRows{board, [](const core::Board& b) { return b.rows(); }};
    const BoardNumber boardCols{board, [](const core::Board& b) { return b.cols(); }};
    const BoardNumber playerRow{board, [](const core::Board& b) { return b.player().row; }};
    const BoardNumber playerCol{board, [](const core::Board& b) { return b.player().col; }};
    const BoardNumber boxCount{board, [](const core::Board& b) { return b.boxCount(); }};
    int goalCount = 0;
    rt::Array3<int> pathGrid{1, 1, 1};

    // The open collection.
    std::string collectionPath;
    std::string collectionReopenPath;
    std::string collectionFileName;
    LineTable levelLines;       // [levelCount][101], read-only views
    LineTable levelExtraLines;  // [levelCount][1000]
    int levelCount = 0;
    int currentLevel = 0;
    int keepExtraLines = 1;
    int levelMemoryAllowed = 0;
    // The file the level set was read from. It becomes collectionPath only
    // once one of its levels is on the board, so a file without a playable
    // level never reaches the resume file.
    std::string levelSetPath;
    // A rejected level's fallback to the default collection is running.
    int levelFallbackRunning = 0;

    // Metadata of the current level.
    std::string levelTitle, levelAuthor, levelAdapter, levelTime;
    rt::Array1<std::string> levelSolutions{kMaxLevelSolutions};
    int levelSolutionCount = 0;

    // Record fields of the current level.
    std::shared_ptr<recstore::RecordStore> recordsDb = std::make_shared<recstore::RecordStore>();
    int recordsDbOpen = 0;
    std::string levelRecordKey;
    int levelRecordFound = 0;
    int levelRecordNo = 0;
    std::string recordStatusText;
    std::string bestMovesRecord, bestPushesRecord;
    // The three answers the solution record window shows.
    std::string firstSolutionText, bestMovesLurd, bestPushesLurd;

    // Mirrors of the settings keys.
    int settingSound = 0;
    int settingMoveSpeed = 0;
    int settingTrace = 0;
    int settingLeadIcon = 0, settingBoxIcon = 0;
    int settingRotation = 0;
    int settingAdaptWindows = 0;
    int settingSkmo = 0;
    int settingStorage = 0;
    std::string settingUser;
    int windowMode = 0;
    int backgroundFromSkin = 0, backgroundTileChoice = 0;
    std::string backgroundPicture;
    int applyingSettings = 0;

    // The play modes: what the key, click and menu handlers of every part of
    // the game test before they act, so they live with the model.
    int playbackActive = 0;
    int playbackPaused = 0;
    int levelSolved = 0;
    int reverseMode = 0;      // the pull game is on the board
    int settingQuickMove = 0;  // instant moves: a move text is applied at once
    int recordingActive = 0;

    // Progress memory.
    int progressAutosave = 1;
    int keepResumeFileOnce = 1;  // the first level load leaves the resume file
    // What the settings and progress writes could not store yet, and whether
    // the player has been told (app/kept_writes.h).
    KeptWrites keptWrites;

    // Other shared globals.
    std::string baseCaption;  // MainWindow's caption, read at the first activation
    std::string homepageAddress;
    // The competition's two sites: scheme and host, no trailing "/".
    std::string competitionSiteAddress, resultsSiteAddress;
    // The eight files of the background music: their paths, under the run
    // directory, are set at the first activation.
    rt::Array1<std::string> musicPlaylist{8};
    int simIntroEnabled = 1;
    // Simulated game sets: the chosen set, the intro's logo and its clock.
    std::string simGameName;
    std::string simCollectionPath;
    int simLogoObject = 0;
    int simLogoStep = 0;
    int splashTimer = 0;
};
