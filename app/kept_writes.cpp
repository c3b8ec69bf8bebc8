/*
 * Writes the files the game keeps by itself and decides when a failure reaches the player.
 * writeKeptFile compares the bytes with the disk, writes them if they differ, and hands the result
 * to reportKeptWrite, which shows a box or stays silent. The flags behind that silence live in the
 * global state, so it must be installed before a report or a QuietKeptWrites is made.
 */
#include "app/kept_writes.h"

#include <cerrno>

#include "app/globals.h"
#include "app/player_message.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace {

KeptWrites& kept() { return G().app.keptWrites; }

struct Notice {
    const char* fileUtf8;        // what the file is
    const char* keptUtf8;        // what happens to what was not written
    const char* titleUtf8;
    const char* unreadableUtf8;  // what the game does without the file it cannot read
};

const Notice& noticeOf(KeptFile kind) {
    // The entries follow the order of KeptFile, whose value is the index: Settings 0, Resume 1,
    // LevelMemory 2. A new kind needs its entry here and a longer told and toldUnreadable in
    // KeptWrites.
    static const Notice notices[] = {
        {"配置文件",
         "这次的设置改动已记在程序中，之后再改动设置、配置文件能写入时会一并保存；"
         "在此之前退出程序，这些改动将会丢失。",
         "设置未保存",
         "程序按默认设置运行，不会改写这个文件；之后的设置改动只记在程序中，文件能读取后再改动设置时一并保存，"
         "在此之前退出程序，这些改动将会丢失。"},
        {"进度记忆文件",
         "每走一步都会再写一次，能写入时进度记忆文件即保存完整的推移步骤；"
         "在此之前退出程序，记忆的进度停留在上次写入的位置。",
         "进度未保存",
         "程序不会改写这个文件，其中的进度没有恢复；文件能读取后，再走一步时进度记忆文件即保存完整的推移步骤。"},
        {"关卡记忆文件",
         "记忆的关卡数已记在程序中，之后再打开关卡、关卡记忆文件能写入时会一并保存；"
         "在此之前退出程序，这些记忆将会丢失。",
         "进度未保存",
         "程序不会改写这个文件；记忆的关卡数已记在程序中，文件能读取后再打开关卡时一并保存，"
         "在此之前退出程序，这些记忆将会丢失。"},
    };
    return notices[static_cast<int>(kind)];
}

}  // namespace

bool writeFileIfChanged(const std::string& path, const std::string& bytes, const std::optional<std::string>& onDisk,
                        files::FileError* error) {
    files::FileError failure;
    const std::optional<std::string> now = onDisk ? onDisk : files::readBytes(path, failure);
    // An optional without a value equals no string, so a missing file is still created when the
    // bytes are empty.
    if (now == bytes) return true;
    if (!now && failure && !failure.missing()) {
        if (error) *error = failure;
        return false;
    }
    return files::writeBytesAtomic(path, bytes, error);
}

namespace {

// The reading flag tells a file that refused to be read from one that failed in the write itself.
bool unreadable(const files::FileError& error) { return error && error.reading && !error.missing(); }

}  // namespace

void reportUnreadableKeptFile(KeptFile kind, const std::string& path, const files::FileError& error) {
    bool& told = kept().toldUnreadable[static_cast<int>(kind)];
    if (told) return;
    told = true;
    const Notice& n = noticeOf(kind);
    ui::messageBox(gbk("无法读取") + gbk(n.fileUtf8) + gbk("：\r\n") + files::displayPath(path) + "\r\n" +
                       causeLine(error) + "\r\n\r\n" + gbk(n.unreadableUtf8),
                   gbk(n.titleUtf8), ui::Icon::Error);
}

void reportKeptWrite(KeptFile kind, bool written, const std::string& path, const files::FileError& error) {
    bool& told = kept().told[static_cast<int>(kind)];
    if (written) {
        // Success clears both flags: of two failures, a success and another failure, the first and
        // the last are told.
        told = false;
        kept().toldUnreadable[static_cast<int>(kind)] = false;
        return;
    }
    // Checked before told, because an unreadable file has a flag of its own and is reported even
    // after a failed write was.
    if (unreadable(error)) {
        reportUnreadableKeptFile(kind, path, error);
        return;
    }
    // A failure under quiet leaves told unset, so the first one after the quiet ends still gets
    // its box.
    if (told || kept().quiet > 0) return;
    told = true;
    const Notice& n = noticeOf(kind);
    ui::messageBox(gbk("无法写入") + gbk(n.fileUtf8) + gbk("：\r\n") + files::displayPath(path) + "\r\n" +
                       (error ? causeLine(error) + "\r\n\r\n" : gbk("\r\n磁盘可能已满，或者文件、文件夹不能写入。")) +
                       gbk(n.keptUtf8),
                   gbk(n.titleUtf8), ui::Icon::Error);
}

bool neverWritable(const files::FileError& error) { return error.code == ENAMETOOLONG; }

void reportUnstorableLevelMemory(const std::string& path, const files::FileError& error) {
    // quiet is tested first, so a path met during the quiet is not entered in the set and can
    // still be told later.
    if (kept().quiet > 0 || !kept().toldUnstorable.insert(path).second) return;
    ui::messageBox(gbk("关卡集的文件名过长，无法为它建立关卡记忆文件：\r\n") + files::displayPath(path) + "\r\n" +
                       causeLine(error) + "\r\n\r\n" +
                       gbk("关卡记忆文件以关卡集的文件名加上“.num”命名，放在 save 文件夹中，"
                           "这个文件名或整个路径超出了磁盘允许的长度。这个关卡集不会记忆打开的关卡数，"
                           "再次打开时从第1关开始；把关卡集文件改用较短的文件名即可记忆。"),
                   gbk("关卡记忆未保存"), ui::Icon::Warning);
}

bool writeKeptFile(KeptFile kind, const std::string& path, const std::string& bytes,
                   const std::optional<std::string>& onDisk) {
    files::FileError error;
    const bool written = writeFileIfChanged(path, bytes, onDisk, &error);
    reportKeptWrite(kind, written, path, error);
    return written;
}

// A counter lets these objects nest: telling resumes when the last one is gone. The reference is
// kept for the destructor, so the state must outlive the object.
QuietKeptWrites::QuietKeptWrites() : quiet_(kept().quiet) { ++quiet_; }
QuietKeptWrites::~QuietKeptWrites() { --quiet_; }
