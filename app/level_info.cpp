/*
 * Builds the texts that describe the level on the board and the open collection, all in GBK with
 * CR LF line ends. The level data comes from the global app state, while the moves and their
 * counts come from the History the caller passes. boardLinesOf supplies the board rows for the
 * single level's text as well as for the export of the whole collection, which goes through the
 * save dialog to an atomic write.
 */
#include "app/level_info.h"

#include "app/clipboard_levels.h"
#include "app/globals.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace {

const std::string kCrLf = "\r\n";

// The board lines of level n as stored, up to the first empty entry.
std::string boardLinesOf(int n) {
    const auto& a = G().app;
    std::string out;
    // Levels count from 1. Any other number gives an empty text, and levelClipText then begins
    // with its title line.
    if (n < 1 || n > a.levelCount) return out;
    for (const std::string_view line : a.levelLines.lineViews(n)) {
        if (line.empty()) break;
        out += line;
        out += kCrLf;
    }
    return out;
}

std::string maker() { return gbk("Tovik推箱子制作组"); }

}  // namespace

std::string levelInfoText(const core::History& p) {
    const auto& a = G().app;
    const std::string indent(14, ' ');
    std::string t = gbk("关卡文件名：") + a.collectionFileName;
    t += gbk("\r\n总关卡：") + std::to_string(a.levelCount) + gbk("关");
    t += gbk("\r\n原作者：") + a.levelAuthor;
    t += gbk("\r\n改编者：") + a.levelAdapter;
    t += gbk("\r\n来源地： ") + a.levelTitle;
    t += gbk("\r\n发表日：") + a.levelTime;
    t += gbk("\r\n规    格：") + std::to_string(a.boardRows) + gbk("×") + std::to_string(a.boardCols);
    t += gbk("\r\n箱子数：") + std::to_string(a.boxCount);
    // The goal count and its warning appear only when they differ: 5 boxes and 5 goals give the
    // box line alone, 5 and 6 add both lines.
    if (a.goalCount != a.boxCount)
        t += gbk("\r\n目标数：") + std::to_string(a.goalCount) + gbk("\r\n☆☆☆：目标数和箱子数不相等，存在设计异常");
    t += gbk("\r\n当前关：第") + std::to_string(a.currentLevel) + gbk("关");
    t += gbk("\r\n移动数：") + std::to_string(p.moveCount) + gbk("手");
    t += gbk("\r\n推动数：") + std::to_string(p.pushCount) + gbk("手");
    t += gbk("\r\nPellow手：") + a.recordStatusText;
    t += gbk("\r\n最佳移动：") + a.bestMovesRecord;
    t += gbk("\r\n最佳推动：") + a.bestPushesRecord;
    t += kCrLf + kCrLf + indent + gbk("程序制作：") + maker();
    t += kCrLf + indent + gbk("联系地址：") + a.homepageAddress;
    return t;
}

std::string levelBoardText() { return boardLinesOf(G().app.currentLevel); }

std::string levelClipText(const core::History& p) {
    const auto& a = G().app;
    std::string t = levelBoardText();
    t += "Title:" + a.levelTitle + kCrLf;
    t += "Author:" + a.levelAuthor + kCrLf;
    t += "Author+:" + a.levelAdapter + kCrLf;
    // The moves up to the position on the board: steps taken back are left out.
    t += "Solution:" + std::string(p.movesToPosition()) + kCrLf;
    // These are the committed counts, where levelInfoText shows moveCount and pushCount, so the
    // two texts need not agree.
    t += gbk("移动数=") + std::to_string(p.committedMoveCount) + kCrLf;
    t += gbk("推动数=") + std::to_string(p.committedPushCount) + kCrLf;
    t += gbk("以上资讯由中文软件《") + a.baseCaption + gbk("》导出") + kCrLf;
    t += gbk("网址：") + a.homepageAddress + kCrLf;
    t += gbk("联系地址：") + a.homepageAddress + kCrLf;
    t += gbk("出品：") + maker() + kCrLf;
    return t;
}

std::string collectionResetHeadersText() {
    const auto& a = G().app;
    std::string t = gbk("；Tovik格式中 Author+: 这个项为改编者") + kCrLf;
    t += gbk("；本关卡集由Tovik推箱子导出，") + maker() + gbk("，主页：") + a.homepageAddress + kCrLf;
    // The stored titles and authors are replaced: level 3 gets "Title:Level 3" and empty author
    // lines. With no levels only the two heading lines remain.
    for (int n = 1; n <= a.levelCount; ++n) {
        t += boardLinesOf(n);
        t += "Title:Level " + std::to_string(n) + kCrLf;
        t += "Author:" + kCrLf;
        t += "Author+:" + kCrLf;
    }
    return t;
}

bool writeCollectionResetHeaders(const std::string& path) {
    return files::writeBytesAtomic(path, collectionResetHeadersText());
}

void cmdExportCollectionResetHeaders() {
    const std::string path =
        ui::saveFileDialog(gbk("用来重建关卡资料工具_输入重建后的关卡名"), gbk("文本文件（*.xsb)|*.xsb"), "", "xsb");
    if (path.empty()) return;
    // The writer returns just true or false, so the message is shown without a cause.
    if (!writeCollectionResetHeaders(path)) showFileWriteFailure(path);
}
