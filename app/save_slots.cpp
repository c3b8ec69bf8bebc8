/*
 * Saves the current level and its moves into numbered slot files, reads them back and deletes
 * them. Saving builds the text with slotText and writes it atomically; reading splits it with
 * splitSlotText and checks that a level parses from it, without changing the board. Opening a slot
 * is handed to the presenter. The board lines, level number and level count come from the shared
 * G().app.
 */
#include "app/save_slots.h"

#include <vector>

#include "app/collection.h"
#include "app/globals.h"
#include "app/level_text.h"
#include "app/player_message.h"
#include "app/presenters.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace {

// The slot becomes the index slot - 1 without a check, so it must lie in 1 to 5: slot 3 gives "三".
const std::string& numeral(int slot) {
    static const char* const numerals[] = {"一", "二", "三", "四", "五"};
    return gbk(numerals[slot - 1]);
}

bool validSlot(int slot) { return slot >= 1 && slot <= kSaveSlotCount; }

std::string saveFolder() { return files::runDir() + "\\save"; }

bool startsWithMoveKey(const std::string& line) { return line.starts_with("move="); }

void failure(const char* textUtf8) { ui::messageBox(gbk(textUtf8), gbk("操作失败"), ui::Icon::Error); }


// Removes the file if it is there; true when it is gone afterwards.
bool removeIfPresent(const std::string& path) {
    if (files::fileExists(path)) files::removeFile(path);
    // Success is judged by looking again, so a file that was never there also counts as gone.
    return !files::fileExists(path);
}

bool removeSlotFiles(int slot) {
    // Both removals run before their results are combined; joined directly with &&, a save file
    // that stays would keep the level file from being tried.
    const bool slotGone = removeIfPresent(saveSlotFilePath(slot));
    const bool levelGone = removeIfPresent(slotLevelFilePath(slot));
    return slotGone && levelGone;
}

}  // namespace

// The slot text: the current level's board lines, then "move=" and the
// moves up to the position on the board (steps taken back are left out).
std::string slotText(const core::History& moves) {
    const auto& a = G().app;
    std::string text;
    for (int i = 1; i <= kMaxBoardLines; ++i) {
        const std::string& line = a.levelLines(a.currentLevel, i);
        // The first empty line ends the board; lines after it are not saved.
        if (line.empty()) break;
        text += line + "\r\n";
    }
    text += "move=";
    text += moves.movesToPosition();
    return text + "\r\n";
}

SlotContent splitSlotText(const std::string& bytes) {
    auto lines = files::splitLines(bytes);
    if (lines.empty()) lines.emplace_back();
    std::vector<std::string> levelLines;
    SlotContent content;
    for (auto& line : lines) {
        // moveLine keeps its "move=" key. It has no value when no line starts with the key, which
        // differs from a game saved before its first move: that one holds "move=" alone.
        if (startsWithMoveKey(line)) content.moveLine = std::move(line);  // the last one counts
        else levelLines.push_back(std::move(line));
    }
    content.levelText = files::joinLinesCrLf(levelLines);
    return content;
}

std::string saveSlotFilePath(int slot) { return saveFolder() + "\\file" + std::to_string(slot) + ".sav"; }

std::string slotLevelFilePath(int slot) { return saveFolder() + "\\" + gbk("进度") + numeral(slot) + gbk("关卡.xsb"); }

bool saveProgressSlot(int slot, const core::History& moves) {
    if (!validSlot(slot)) return false;
    const auto& a = G().app;
    // slotText reads the lines of currentLevel, so the number must lie in 1 to levelCount before
    // it is called.
    if (a.levelCount < 1 || a.currentLevel < 1 || a.currentLevel > a.levelCount || !levelOnBoard()) {
        failure("当前没有打开的关卡，无法保存进度");
        return false;
    }
    if (!files::dirExists(saveFolder())) {
        failure("没有找到存放档案的文件夹save，进度没有保存");
        return false;
    }
    const std::string file = saveSlotFilePath(slot);
    if (files::fileExists(file) &&
        ui::messageBox(gbk("发现存在进度") + numeral(slot) + gbk("档案文件！\r\n是否覆盖该纪录？"), gbk("操作确认"),
                       ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
        return false;
    files::FileError error;
    if (!files::writeBytesAtomic(file, slotText(moves), &error)) {
        ui::messageBox(gbk("进度档案写入失败，原有的档案没有改变：\r\n") + files::displayPath(file) +
                           (error ? "\r\n" + causeLine(error) : std::string()),
                       gbk("操作失败"), ui::Icon::Error);
        return false;
    }
    return true;
}

SlotRead readProgressSlot(int slot) {
    SlotRead read;
    // A slot out of range comes back unusable with failure left at its default, so no reason is
    // given.
    if (!validSlot(slot)) return read;
    const std::string file = saveSlotFilePath(slot);
    files::FileError error;
    const auto bytes = files::readBytes(file, error);
    if (!bytes) {
        // The second branch runs on to the comma: path and cause are added only for a file that
        // could not be read for another reason than being missing.
        read.failure = {error.missing() ? gbk("读取错误，没发现档案文件")
                                        : gbk("读取错误，档案文件无法读取：\r\n") + files::displayPath(file) + "\r\n" +
                                              causeLine(error),
                        gbk("无效档案"), ui::Icon::Error};
        return read;
    }
    read.content = splitSlotText(*bytes);
    // content is already filled here, so a file without a level returns its text while usable
    // stays false.
    if (parseCollection(read.content.levelText, false).levelCount == 0) {
        read.failure = {gbk("读取错误，档案文件中没有关卡"), gbk("无效档案"), ui::Icon::Error};
        return read;
    }
    read.usable = true;
    return read;
}

bool loadProgressSlot(int slot) { return presenters.loadProgressSlot(slot); }

void cmdDeleteProgressSlot(int slot) {
    if (!validSlot(slot)) return;
    if (removeSlotFiles(slot))
        ui::messageBox(gbk("删除进度") + numeral(slot) + gbk("档案完成"), gbk("操作成功"), ui::Icon::Information);
    else
        failure("档案文件被进程占用，无法删除");
}

void cmdDeleteAllProgressSlots() {
    bool allGone = true;
    // removeSlotFiles stands to the left of &&, so a slot that cannot be deleted does not stop the
    // later ones from being tried.
    for (int slot = 1; slot <= kSaveSlotCount; ++slot) allGone = removeSlotFiles(slot) && allGone;
    if (allGone)
        ui::messageBox(gbk("删除全部档案完成"), gbk("操作提示"), ui::Icon::Information);
    else
        failure("档案文件被进程占用，无法删除");
}

std::string saveSlotCaption(int slot) { return gbk("保存当前进度为档案") + numeral(slot); }
std::string loadSlotCaption(int slot) { return gbk("读取保存进度") + numeral(slot); }
std::string deleteSlotCaption(int slot) { return gbk("删除进度档案") + numeral(slot); }
