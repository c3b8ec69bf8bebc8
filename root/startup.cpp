#include "root/startup.h"

#include "app/builtin_collections.h"
#include "app/clipboard_levels.h"
#include "app/collection.h"
#include "app/default_files.h"
#include "app/globals.h"
#include "app/kept_writes.h"
#include "display/display_state.h"
#include "play/play_state.h"
#include "editor/shot_to_level_window.h"
#include "app/player_profile.h"
#include "app/progress.h"
#include "app/settings.h"
#include "app/solution_records.h"
#include "convert/clipboard_tools.h"
#include "convert/convert_state.h"
#include "convert/excel_rows.h"
#include "convert/level_import_commands.h"
#include "convert/lurd_rebuild.h"
#include "display/background.h"
#include "display/layout.h"
#include "display/ruler.h"
#include "display/side_menu.h"
#include "play/level_info_commands.h"
#include "root/key_commands.h"
#include "play/level_navigation.h"
#include "play/marker_options.h"
#include "root/mouse_commands.h"
#include "playback/options.h"
#include "playback/playback.h"
#include "playback/playback_state.h"
#include "playback/recording.h"
#include "playback/screenshot.h"
#include "playback/playback_commands.h"
#include "records/move_analysis.h"
#include "display/skin_commands.h"
#include "editor/editor_entry.h"
#include "root/undo_commands.h"
#include "online/competition.h"
#include "online/external.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/sound.h"
#include "platform/ui.h"
#include "records/records_commands.h"
#include "records/reverse_mode.h"
#include "root/file_drop.h"
#include "root/globals.h"
#include "root/presenters.h"
#include "root/settings_apply.h"
#include "root/simulated_game_commands.h"

namespace {

void bindMainWindow(ui::WindowId w) {
    G().mainWindow = w;
    ui::setMainWindow(w);  // the game's screen is the monitor it stands on
    ui::bind(w, "", ui::Event::FirstActivated, [](const ui::EventArgs&) { onMainWindowFirstActivated(); });
    ui::bind(w, "", ui::Event::Activated, [](const ui::EventArgs&) { onMainWindowActivated(); });
    ui::bind(w, gbk("打开磁盘XSB关卡集文件"), ui::Event::Click, [](const ui::EventArgs&) { cmdOpenCollectionFile(); });
    bindGameAreaKeys(w);
    bindClipboardCommands(w);
    bindLevelFormatCommands(w);
    bindLevelInfoCommands(w);
    bindLayoutCommands(w);
    bindSkinCommands(w);
    bindBackgroundCommands(w);
    bindRulerCommands(w);
    bindOptionCommands(w);
    bindUndoControls(w);
    bindPlaybackHandlers(w);
    bindRecordingCommands(w);
    bindScreenshotCommands(w);
    bindPlaybackCommands(w);
    bindSideMenu(w);
    bindLevelNavigation(w);
    bindMarkerOptions(w);
    bindProgressCommands(w);
    bindSaveSlotCommands(w);
    bindBuiltinCollections(w);
    bindSimulatedGames(w);
    bindPlayerProfile(w);
    bindMouseControl(w);
    bindRecordsCommands(w);
    bindClipboardTools(w);
    bindLurdTools(w);
    bindMoveRecordCommands(w);
    bindLevelEditor(w);
    bindCompetitionCommands(w);
    bindExternalCommands(w);
    bindShotToLevelTool(w);
    bindReverseMode(w);
}

}  // namespace

void startProgram() {
    // A run directory that no game path names: every file of the game would
    // go to another folder.
    if (!files::runDirNamed()) {
        ui::messageBox(gbk("程序所在文件夹的路径无法读取（含有不是UTF-8编码的名称，或名称中含有“\\”），"
                           "程序不能在此文件夹中运行：\r\n") +
                           files::runDirDisplayPath(),
                       gbk("文件夹名称错误"), ui::Icon::Error);
        rt::endProgram();
    }
    // Writes that a killed game left half done (never one still going on).
    files::removeLeftoverTemporaries();
    initGlobals();
    rt::registerExitRoutine(freeGlobals);
    rt::registerExitRoutine(sound::closeAudio);  // the music ends with the program
    initExcelRowTemplates();
    ui::loadWindow("MainWindow", [](ui::WindowId w) {
        bindMainWindow(w);
        onMainWindowCreated();
    });
}

int programEntry(int argc, char** argv) {
    rt::start(argc, argv);  // the command line is not read beyond the toolkit's own
    startProgram();
    ui::showWindow(G().mainWindow);
    int code = rt::runMessageLoop();
    rt::runExitRoutines();
    return code == 0 ? 0 : code;
}

void onMainWindowCreated() {
    // The first level's sound needs them; they load while the database's key
    // is worked out below.
    sound::preloadLibraries();
    auto& a = G().app;
    const std::string db = files::runDir() + "\\qvtxz.edb";
    a.recordsDbOpen = files::fileExists(db) && openRecordsDb(db) ? 1 : 0;
    readWebAddressSettings();
    writeEmptyConvertDb(*G().convert.convertDb);
}

void onMainWindowFirstActivated() {
    auto& g = G();
    auto& a = g.app;
    const std::string run = files::runDir();
    writeMissingDefaultFiles();

    ui::setVisible(g.mainWindow, gbk("Tovik原创随心集"), files::fileExists(run + "\\baijia.txz"));
    ui::setVisible(g.mainWindow, gbk("Tovik原创动物世界集"), files::fileExists(run + "\\erbaijia.txz"));

    // The state structs hold the start values (app/globals.h); the caption
    // and the music files wait for the window and the run directory.
    a.baseCaption = ui::caption(g.mainWindow);
    registerDropTarget();
    buildSideMenu();
    for (int i = 1; i <= 8; ++i) a.musicPlaylist(i) = run + "\\music\\music" + std::to_string(i) + ".mid";

    {
        // A write of the start that fails is kept and told by the first
        // write after it that fails too, not before the window is seen.
        const QuietKeptWrites quiet;
        readSettingsFile();
        createRulerLabels();
        openFirstCollection();
    }
}

void onMainWindowActivated() { ui::setFocus(G().mainWindow, gbk("游戏区")); }
