/*
 * Reads a collection file into a value and passes requests to open one on to the presenter.
 * readCollectionFile leaves the open collection alone: the outcome, failure message and remembered
 * level it returns tell the caller what came of the read. The menu command hands its chosen path
 * to openChosenCollection, which screens it before openCollection forwards it.
 */
#include "app/collection.h"

#include "app/globals.h"
#include "app/presenters.h"
#include "app/progress.h"
#include "app/settings.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"

CollectionRead readCollectionFile(const std::string& path, bool keepExtraLines, bool useLevelMemory) {
    CollectionRead read;
    read.path = path;
    files::FileError error;
    std::optional<files::FileBytes> bytes = files::readFileBytes(path, error);
    // The outcome is still its default, FileMissing, so this branch sets only the message.
    if (!bytes) {
        // A file that is there but cannot be read is told as such: no
        // update of the program brings it back.
        read.failure = {error.missing() ? gbk("很抱歉，我找不到关卡\r\n请更新程序，或与作者联系")
                                        : gbk("关卡文件无法读取：\r\n") + files::displayPath(path) + "\r\n" +
                                              causeLine(error),
                        gbk("打开关卡文件失败"), ui::Icon::Error};
        return read;
    }
    read.text = parseCollectionFile(std::move(*bytes), keepExtraLines);
    if (read.text.levelCount == 0) {
        read.outcome = CollectionRead::Outcome::NoLevel;
        read.failure = {gbk("文件中没有发现关卡，原来的关卡集没有改变：\r\n") + files::displayPath(path),
                        gbk("打开关卡文件失败"), ui::Icon::Information};
        return read;
    }
    read.outcome = CollectionRead::Outcome::Read;
    read.fileName = files::fileNameOf(path);
    read.levelMemoryAllowed = path != files::runDir() + "\\" + gbk("剪辑板.xsb");
    const std::string memory = levelMemoryFilePathOf(read.fileName);
    // The condition before the question mark is both flags together, so the memory file is read
    // only when the caller asked for it and this collection may have one.
    if (const auto remembered = useLevelMemory && read.levelMemoryAllowed ? readLevelMemory(memory) : std::nullopt) {
        const int n = levelNumberOf(*remembered);
        // A stale memory (the collection changed since) means level 1.
        if (n >= 1 && n <= read.text.levelCount) {
            // With 40 levels, a remembered 40 is taken, while 0 or 41 leaves rememberedLevel at 0
            // and the title empty.
            read.rememberedLevel = n;
            read.rememberedTitle = gbk("关卡集中的记忆保存第") + std::to_string(n) + gbk("关");
        }
    }
    return read;
}

bool openCollection(const std::string& path, bool quiet) { return presenters.openCollection(path, quiet); }

void openChosenCollection(const std::string& path) {
    if (!isStorableLine(path)) {
        showUnusedFileMessage(path);
        return;
    }
    openCollection(path);
}

void cmdOpenCollectionFile() {
    const std::string path = ui::openFileDialog(
        gbk("打开关卡集文件"), gbk("XSB_推箱子通用文件|*.xsb|TXT_推箱子关卡文本|*.txt|TXZ_Tovik推箱子关卡文件|*.txz"),
        files::runDir() + "\\xsb\\");
    if (!path.empty()) openChosenCollection(path);
}

bool levelOnBoard() {
    const auto& a = G().app;
    return a.boardRows > 0 && a.boardCols > 0;
}
