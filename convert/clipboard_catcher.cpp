// The web-level catcher: while it is on, every text copied to the clipboard
// is searched for levels, which are appended to "qvpolice.txt".
#include "app/clipboard_levels.h"
#include "app/desktop_open.h"
#include "app/globals.h"
#include "convert/clipboard_text_window.h"
#include "convert/clipboard_tools.h"
#include "convert/convert_state.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/timer.h"
#include "platform/ui.h"

namespace {

constexpr int kCatcherPeriod = 500;

// The timer stops before the file closes: a message box or dialog shown
// afterwards keeps ticks coming, and none may find the catcher half off.
void switchCatcherOff() {
    auto& c = G().convert;
    if (c.clipboardMonitorTimer) timer::setPeriod(c.clipboardMonitorTimer, 0);
    c.catcherOn = 0;
    c.catcherFileHandle.close();
}

// Empties the clipboard for the next copy, which is the first the catcher
// looks at from now on: the count kept is the one right after the emptying,
// without the notices still on their way, which may tell of a copy made
// meanwhile (a notice of the emptying itself that comes later makes a tick
// look at an empty clipboard once).
void emptyClipboard() {
    clip::clear();
    G().convert.catcherSeenChange = clip::changeCount();
}

}  // namespace

std::string catcherFilePath() { return files::runDir() + "\\qvpolice.txt"; }

std::string catcherRecordsOf(const std::string& clipboardText) {
    return filterClipboardLevelRuns(
        clipboardText, [](int) { return gbk("Title:由Tovik网页关卡捕快还原"); }, RunRules::Catcher);
}

void cmdStartClipboardCatcher() {
    auto& c = G().convert;
    if (c.catcherOn == 1) {
        ui::messageBox(gbk("已经开启网文捕快"), gbk("不用重复打开"));
        return;
    }
    const ui::Answer a = ui::messageBox(
        gbk("此功能适用于在浏览网页或复制关卡时专注于复制操作,粘贴操作由程序完成,\r\n程序自动保存剪辑板中的关卡数据,\r\n"
            "如果剪辑板中有复制的文本将自动保存在QVpolice.txt文件中,保存后清空剪辑板\r\n"
            "此功能将持续运转,只到您关闭此功能或关闭程序为止\r\n如别的程序需要剪辑板操作,请关闭此功能"),
        gbk("是否打开网页关卡捕快?"), ui::Icon::Question, ui::Buttons::YesNo);
    if (a != ui::Answer::Yes) return;
    // Without its file the catcher would empty the clipboard for nothing.
    files::FileError error;
    if (!c.catcherFileHandle.create(catcherFilePath(), &error)) {
        showFileWriteFailure(catcherFilePath(), error);
        return;
    }
    emptyClipboard();
    c.catcherOn = 1;
    timer::setPeriod(c.clipboardMonitorTimer, kCatcherPeriod);
}

// A tick looks at each copy once. The clipboard's change notices tell one
// copy from the next, whatever their texts: an emptying that did not take
// (on X the owner of a copy can keep it) leaves the copy just caught, with
// no notice of its own, and a copy of the same text made anew has one. The
// copy is read between two counts with every notice sent told, so the count
// kept includes the notice of the copy read (on X it comes after the copy);
// a notice between the two is a copy made while reading, looked at in the
// next tick. A tick that looked keeps the count, whatever it found.
void onClipboardMonitorTimer() {
    auto& c = G().convert;
    if (c.catcherOn != 1 || clip::changeCount() == c.catcherSeenChange) return;
    const unsigned long long before = clip::settledChangeCount();
    // The text alone is asked for: an owner that never answers costs one wait.
    const std::string text = clipboardLevelText();
    const unsigned long long after = clip::settledChangeCount();
    // The events handled meanwhile may have switched the catcher off.
    if (c.catcherOn != 1 || after != before) return;
    c.catcherSeenChange = after;
    const std::string caught = text.empty() ? std::string() : catcherRecordsOf(text);
    // A copy with no level in it was meant for another program: it stays.
    if (caught.empty()) return;
    // The levels of one copy land in the file together or not at all. What
    // could not be stored stays on the clipboard, and the catcher stops
    // rather than go on emptying it.
    files::FileError error;
    if (!c.catcherFileHandle.append(caught, &error)) {
        switchCatcherOff();
        showFileWriteFailure(catcherFilePath(), error);
        return;
    }
    emptyClipboard();
}

void cmdStopClipboardCatcher() {
    if (G().convert.catcherOn != 1) {
        ui::messageBox(gbk("网文捕快已经关闭\r\n查询上次的内容,请打开qvpolice.txt"), gbk("操作提示"));
        return;
    }
    switchCatcherOff();
    const std::string copy = ui::saveFileDialog(gbk("网文捕快复制的内容保存为……"), gbk("文本文件（*.txt)|*.txt"),
                                                files::runDir() + "\\user\\", "txt");
    if (copy.empty()) return;
    if (copy == catcherFilePath()) return;  // the file itself: already there
    files::FileError error;
    if (!files::copyFile(catcherFilePath(), copy, &error)) showFileWriteFailure(copy, error);
}

void cmdOpenCatcherFile() {
    const std::string path = catcherFilePath();
    openWithDesktopOrTell(path, {gbk("无法启动文本编辑程序，请手工打开文件：\r\n") + files::displayPath(path), gbk("操作提示"),
                                 ui::Icon::Warning});
}
