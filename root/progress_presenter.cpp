// The presenters of the progress files: the resume at start and a slot
// load, over the values readResumeFile and readProgressSlot return; and the
// slots' menu items, whose save hands in the game's moves.
#include <optional>
#include <string>

#include "app/collection.h"
#include "app/globals.h"
#include "app/kept_writes.h"
#include "app/progress.h"
#include "app/save_slots.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "play/play_state.h"
#include "playback/playback.h"
#include "root/presenters.h"

namespace {

constexpr int kSlotReplayPeriod = 100;

// The collection of the resume file, or the default collection in its place
// when the file is gone, is the clipboard collection, or holds no level.
// True when the resumed collection itself is open.
bool openResumedCollection(const ResumeRead& resume) {
    if (resume.collectionUsable && openCollection(resume.collectionPath, true)) return true;
    // A refused level has opened the default collection already.
    if (G().app.levelSetPath != defaultCollectionPath()) openCollection(defaultCollectionPath());
    return false;
}

}  // namespace

void openFirstCollection() {
    auto& a = G().app;
    // The lines as the file holds them now: the loads below delete it.
    const std::optional<ResumeRead> resume = a.settingStorage == 0 ? std::nullopt : readResumeFile();
    if (resume && resume->unreadable) reportUnreadableKeptFile(KeptFile::Resume, resumeFilePath(), resume->unreadable);
    if (!resume || resume->unreadable) {
        openCollection(defaultCollectionPath());  // its first load keeps the resume file
        return;
    }
    if (openResumedCollection(*resume)) {
        const int n = resume->level;
        // A level the collection no longer has leaves it at level 1, and
        // moves made on another board are not replayed on that one.
        if (n >= 1 && n <= a.levelCount && loadLevelResult(n) == LoadResult::Loaded && !resume->moves.empty())
            startPlayback(resume->moves, false, false, a.settingMoveSpeed);
    }
    forgetResumeFile();
}

bool presentProgressSlot(int slot) {
    const SlotRead read = readProgressSlot(slot);
    if (!read.usable) {
        if (!read.failure.text.empty()) showPlayerMessage(read.failure);
        return false;
    }
    const std::string levelFile = slotLevelFilePath(slot);
    if (!files::writeBytesAtomic(levelFile, read.content.levelText)) {
        showPlayerMessage({gbk("进度档案的关卡文件无法写入，档案没有读取"), gbk("操作失败"), ui::Icon::Error});
        return false;
    }
    // A refused board has opened the default collection: the moves are not
    // for that one.
    if (!openCollection(levelFile)) return false;
    // The whole line, key included: its five bytes are five empty ticks.
    if (read.content.moveLine) startPlayback(*read.content.moveLine, false, false, kSlotReplayPeriod);
    return true;
}

void bindSaveSlotCommands(int w) {
    auto bindItem = [w](const std::string& caption, auto command) {
        ui::bind(w, caption, ui::Event::Click, [command](const ui::EventArgs&) { command(); });
    };
    for (int slot = 1; slot <= kSaveSlotCount; ++slot) {
        bindItem(saveSlotCaption(slot), [slot] { saveProgressSlot(slot, G().play.history()); });
        bindItem(loadSlotCaption(slot), [slot] { loadProgressSlot(slot); });
        bindItem(deleteSlotCaption(slot), [slot] { cmdDeleteProgressSlot(slot); });
    }
    ui::bind(w, gbk("删除全部进度档案"), ui::Event::Click, [](const ui::EventArgs&) { cmdDeleteAllProgressSlots(); });
}
