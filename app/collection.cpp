#include "app/collection.h"

#include <cstdlib>

#include "app/clipboard_levels.h"
#include "app/globals.h"
#include "app/level_load.h"
#include "app/level_text.h"
#include "app/progress.h"
#include "display/side_menu.h"
#include "display/sprites.h"
#include "platform/codepage.h"
#include "platform/drop.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "playback/playback.h"

bool openCollection(const std::string& path, bool quiet) {
    auto& g = G();
    auto& a = g.app;
    std::optional<files::FileBytes> bytes;
    if (files::fileExists(path)) bytes = files::readFileBytes(path);
    if (!bytes) {
        ui::messageBox(gbk("很抱歉，我找不到关卡\r\n请更新程序，或与作者联系"), gbk("打开关卡文件失败"), ui::Icon::Error);
        return false;
    }
    CollectionText text = parseCollectionFile(std::move(*bytes), a.keepExtraLines == 1);
    if (text.levelCount == 0) {  // no level: the open collection stays
        if (!quiet)
            ui::messageBox(gbk("文件中没有发现关卡，原来的关卡集没有改变：\r\n") + files::displayPath(path),
                           gbk("打开关卡文件失败"), ui::Icon::Information);
        return false;
    }

    // A playback belongs to the board it started on; a load while it runs
    // would be taken for a replay reload.
    if (g.playback.playbackActive) stopPlayback();

    a.board = core::Board();
    g.play.forgetPosition();
    a.levelCount = text.levelCount;
    a.levelLines = std::move(text.levelLines);
    a.levelExtraLines = std::move(text.levelExtraLines);
    a.levelSetPath = path;
    a.collectionFileName = files::fileNameOf(path);
    clearGameArea();
    a.currentLevel = 1;
    a.levelMemoryAllowed = path == files::runDir() + "\\" + gbk("剪辑板.xsb") ? 0 : 1;

    const std::string memory = levelMemoryFilePath();
    if (ui::isChecked(g.mainWindow, gbk("启动对关卡集打开关数的记忆-3")) && a.levelMemoryAllowed == 1 &&
        files::fileExists(memory) && a.settingStorage == 0) {
        const int n = levelNumberOf(files::readBytes(memory).value_or(""));
        // A stale memory (the collection changed since) means level 1.
        if (n >= 1 && n <= a.levelCount) {
            if (loadLevelResult(n) != LoadResult::Loaded) return false;
            a.levelTitle = gbk("关卡集中的记忆保存第") + std::to_string(n) + gbk("关");
            refreshInfoPanel();
            return true;
        }
    }
    return loadLevelResult(1) == LoadResult::Loaded;
}

void registerDropTarget() { drop::acceptFiles(G().mainWindow, onFileDropped); }

void loadLevel(int n) { loadLevelResult(n); }

void cmdOpenCollectionFile() {
    const std::string path = ui::openFileDialog(
        gbk("打开关卡集文件"), gbk("XSB_推箱子通用文件|*.xsb|TXT_推箱子关卡文本|*.txt|TXZ_Tovik推箱子关卡文件|*.txz"),
        files::runDir() + "\\xsb\\");
    if (!path.empty()) openCollection(path);
}

bool levelOnBoard() {
    const auto& a = G().app;
    return a.boardRows > 0 && a.boardCols > 0;
}
