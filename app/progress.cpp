#include "app/progress.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "app/kept_writes.h"
#include "app/settings.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/menu_commands.h"
#include "platform/ui.h"

namespace {

const std::string& autosaveItem() { return gbk("随时保存游戏进度记忆_选中开启-1"); }
const std::string& resumeAtStartItem() { return gbk("启动程序开启记忆进度-2"); }
const std::string& levelMemoryItem() { return gbk("启动对关卡集打开关数的记忆-3"); }

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string resumeFilePath() { return files::runDir() + "\\ing.sav"; }
std::string defaultCollectionPath() { return files::runDir() + "\\qv.txz"; }

std::optional<ResumeRead> readResumeFile() {
    files::FileError error;
    const std::optional<std::string> bytes = files::readBytes(resumeFilePath(), error);
    if (!bytes && error.missing()) return std::nullopt;
    ResumeRead read;
    if (!bytes) {
        read.unreadable = error;
        return read;
    }
    auto lines = files::splitLines(*bytes);
    if (lines.size() < 3) lines.resize(3);
    read.collectionPath = lines[0];
    read.level = levelNumberOf(lines[1]);
    read.moves = lines[2];
    read.collectionUsable = !read.collectionPath.empty() && files::fileExists(read.collectionPath) &&
                            !endsWith(read.collectionPath, gbk("剪辑板.xsb"));
    return read;
}

std::string levelMemoryFilePath() { return levelMemoryFilePathOf(G().app.collectionFileName); }

std::string levelMemoryFilePathOf(const std::string& collectionFileName) {
    return files::runDir() + "\\save\\" + files::fileNameOf(collectionFileName) + ".num";
}

bool writeLevelMemory(int n) {
    // Without the folder the player has no level memory, and wants none.
    if (!files::dirExists(files::runDir() + "\\save")) return false;
    // This memory joins those a full disk kept out of their files; each is
    // written now, and those that still cannot be are kept for the next time.
    // One whose name the disk cannot hold never will be: it is dropped.
    auto& waiting = G().app.keptWrites.levelMemories;
    const std::string path = levelMemoryFilePath();
    waiting[path] = std::to_string(n) + "\r\n";
    bool wrote = false, stored = true;
    std::string failed;
    files::FileError failure;
    std::vector<std::pair<std::string, files::FileError>> unstorable;
    for (auto it = waiting.begin(); it != waiting.end();) {
        files::FileError error;
        if (writeFileIfChanged(it->first, it->second, std::nullopt, &error)) {
            wrote = true;
            it = waiting.erase(it);
        } else if (neverWritable(error)) {
            if (it->first == path) stored = false;
            unstorable.emplace_back(it->first, error);
            it = waiting.erase(it);
        } else {
            if (failed.empty() || it->first == path) {
                failed = it->first;
                failure = error;
            }
            ++it;
        }
    }
    // A memory that is never written is no write of the kind: it neither
    // ends nor starts the telling of the others.
    if (wrote || !failed.empty()) reportKeptWrite(KeptFile::LevelMemory, failed.empty(), failed, failure);
    for (const auto& [file, error] : unstorable) reportUnstorableLevelMemory(file, error);
    return stored && !waiting.contains(path);
}

std::optional<std::string> readLevelMemory(const std::string& path) {
    // A collection read as a value, without the game's state, has the file's.
    if (globalsReady()) {
        const auto& waiting = G().app.keptWrites.levelMemories;
        if (auto it = waiting.find(path); it != waiting.end()) return it->second;
    }
    return files::readBytes(path);
}

namespace {
// A file the player may not read is another player's: it is not removed.
void removeIfReadable(const std::string& path) {
    if (!files::readRefusal(path)) files::removeFile(path);
}
}  // namespace

void forgetLevelMemory() {
    const std::string path = levelMemoryFilePath();
    G().app.keptWrites.levelMemories.erase(path);
    removeIfReadable(path);
}

void forgetResumeFile() { removeIfReadable(resumeFilePath()); }

int levelNumberOf(const std::string& text) {
    const auto lines = files::splitLines(text);
    if (lines.empty()) return 0;
    const double v = std::strtod(lines.front().c_str(), nullptr);
    if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
    return static_cast<int>(v);
}

bool writeResumeFile(const std::string& moves) {
    const auto& a = G().app;
    // Each write holds the whole game so far: the first one that can be
    // written after a full disk makes the file whole again.
    return writeKeptFile(KeptFile::Resume, resumeFilePath(),
                         files::joinLinesCrLf({a.collectionPath, std::to_string(a.currentLevel), moves}));
}

void cmdToggleProgressAutosave() {
    const bool on = ui::toggleChecked(G().mainWindow, autosaveItem());
    G().app.progressAutosave = on ? 1 : 0;
    if (!on) forgetResumeFile();
}

void cmdToggleResumeAtStart() {
    auto& a = G().app;
    const bool on = ui::toggleChecked(G().mainWindow, resumeAtStartItem());
    if (on) {
        updateSettingsKey("storage", "1");
        ui::setChecked(G().mainWindow, autosaveItem(), true);
        a.progressAutosave = 1;
        a.settingStorage = 1;
        // The game in progress is remembered again from its next move.
        forgetResumeFile();
    } else {
        a.settingStorage = 0;
        updateSettingsKey("storage", "0");
    }
}

void cmdToggleCollectionLevelMemory() { ui::toggleChecked(G().mainWindow, levelMemoryItem()); }

void cmdExplainMemoryOptions() {
    ui::messageBox(
        gbk("1 随时保存当前游戏进度的记忆，此选择项默认开启\r\n"
            "   说明：随时保存当前关卡游戏过程中的推移答案，预防误操作而丢失游戏过程进度\r\n"
            "2 启动程序开启记忆进度\r\n"
            "   说明：当第1项选中时，并有推移答案，此项起作用，在启动程序时，自动开启关卡，并走到上次移动的答案位置\r\n"
            "3 启动对关卡集的打开记忆，此选择项默认开启\r\n"
            "   说明：此项开启（第2项关闭），你打开某个关卡集的，自动打开记忆的关卡数\r\n"
            "\r\n"
            " 例子： 1选中 2选中 3未选  启动时如果有未完成的关卡，将自动打开，并走到未完成位置\r\n"
            "              1随意 2未选 3选中  启动某个关卡集，将自动打开曾经打开的这个关卡集记忆的关卡"),
        gbk("记忆选择项说明"), ui::Icon::Information);
}

void bindProgressCommands(int w) {
    bindMenuCommands(w, {
                            {"随时保存游戏进度记忆_选中开启-1", cmdToggleProgressAutosave},
                            {"启动程序开启记忆进度-2", cmdToggleResumeAtStart},
                            {"启动对关卡集打开关数的记忆-3", cmdToggleCollectionLevelMemory},
                            {"上面选择项说明", cmdExplainMemoryOptions},
                        });
}
