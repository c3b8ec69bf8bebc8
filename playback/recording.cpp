#include "playback/recording.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "app/globals.h"
#include "display/display_state.h"
#include "play/play_state.h"
#include "app/solution_records.h"
#include "core/moves.h"
#include "platform/menu_commands.h"
#include "display/sprites.h"
#include "playback/playback.h"
#include "playback/playback_commands.h"
#include "playback/playback_state.h"
#include "playback/result_page.h"
#include "platform/anim_box.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/gif.h"
#include "platform/process.h"
#include "platform/ui.h"

namespace {

constexpr int kFrameDelays[] = {100, 200, 300, 400, 500, 600, 700};

std::string frameDelayItem(int ms) { return gbk("两帧间隔时间") + std::to_string(ms) + gbk("毫秒"); }

struct SpeedItem {
    const char* caption;
    int ms;
};
constexpr SpeedItem kSpeedItems[] = {{"制作速度快", 100}, {"制作速度中", 500}, {"制作速度慢", 1000}};

const char* const kCompressionItem = "动画选项_压缩方式_选中开启";

std::string inFolder(const std::string& name) { return recordingFolder() + "\\" + name; }

// A file the recording makes: a frame (digits only) as GIF or BMP, or the
// finished animation. Nothing else in the folder is ever deleted.
bool isRecordingLeftover(const std::string& name) {
    if (name == "jietu.gif") return true;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    const std::string ext = name.substr(dot);
    if (ext != ".gif" && ext != ".bmp") return false;
    return std::all_of(name.begin(), name.begin() + static_cast<long>(dot),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

void removeLeftovers() {
    for (const std::string& name : files::listDirectory(recordingFolder()))
        if (isRecordingLeftover(name)) files::removeFile(inFolder(name));
}

void saveAndClearBackground() {
    auto& g = G();
    const int box = gameAreaBox();
    g.playback.savedGameAreaBackdrop = anim::backdrop(box);
    anim::setBackgroundPicture(box, pic::Picture());
    anim::setBackgroundColour(box, 0);
}

void restoreBackground() { anim::setBackdrop(gameAreaBox(), G().playback.savedGameAreaBackdrop); }

// A folder bmp that is a link another user made (on a run directory players
// share) is no folder of the player's: nothing is deleted or written in it.
// True, with a message, for such a folder.
bool recordingFolderRefused(const std::string& title) {
    files::FileError why;
    if (!files::realPath(recordingFolder(), &why).empty() || why.code != files::FileError::kForeignLink) return false;
    ui::messageBox(gbk("动画制作目录bmp是其他用户建立的符号链接，程序不在其中删除或保存文件：\r\n") +
                       files::displayPath(recordingFolder()),
                   title, ui::Icon::Error);
    return true;
}

// Empties the folder of an earlier recording's files before a new one. False
// (with a message) when the folder is missing: nothing is deleted elsewhere.
bool prepareFolder() {
    if (!files::dirExists(recordingFolder())) {
        ui::messageBox(gbk("未发现动画制作目录bmp，无法录制"), gbk("转换错误"), ui::Icon::Error);
        return false;
    }
    if (recordingFolderRefused(gbk("转换错误"))) return false;
    removeLeftovers();
    auto& p = G().playback;
    p.recordedFrameFiles.clear();
    p.framesNotCaptured = 0;
    return true;
}

int checkedFrameDelayMs() {
    for (int ms : kFrameDelays)
        if (ui::isChecked(G().mainWindow, frameDelayItem(ms))) return ms;
    return 300;
}

// gifsicle's processor time for a join: a long recording of a large board
// takes it seconds. One that uses more, or goes on using none for a minute,
// has hung; one still at it after a hundred minutes crawls, whatever it uses.
int g_joinProcessorMs = kJoinProcessorMs;
int g_joinIdleMs = kJoinIdleMs;
int g_joinClockMs = kJoinClockMs;

// gifsicle's arguments: every frame in playback order, the first shown 1 s,
// the last 3 s, the others the chosen delay; looping for ever; written to
// `output` (a native path).
std::vector<std::string> joinArguments(const std::vector<std::string>& frames, int delayMs, const std::string& output) {
    std::vector<std::string> args{"--loop", "-O1"};
    for (size_t i = 0; i < frames.size(); ++i) {
        if (i + 1 == frames.size()) args.push_back("-d300");
        else if (i == 0) args.push_back("-d100");
        else if (i == 1) args.push_back("-d" + std::to_string(delayMs / 10));
        args.push_back(frames[i]);
    }
    args.push_back("-o");
    args.push_back(output);
    return args;
}

bool confirmed(const char* titleUtf8, const char* textUtf8, const char* compressedLineUtf8) {
    std::string text = gbk(textUtf8);
    if (G().playback.recordingCompressed == 1) text += gbk(compressedLineUtf8);
    text += gbk("\r\n\r\n 是否开启录制动画？");
    return ui::messageBox(text, gbk(titleUtf8), ui::Icon::Question, ui::Buttons::YesNo) == ui::Answer::Yes;
}

void reportUncapturedFrames() {
    auto& p = G().playback;
    if (p.framesNotCaptured == 0) return;
    ui::messageBox(gbk("有") + std::to_string(p.framesNotCaptured) + gbk("帧画面未能截取保存，动画中缺少这些画面"),
                   gbk("转换错误"), ui::Icon::Error);
    p.framesNotCaptured = 0;
}

}  // namespace

std::string recordingFolder() { return files::runDir() + "\\bmp"; }

void setJoinLimits(int processorMs, int idleMs, int clockMs) {
    g_joinProcessorMs = processorMs;
    g_joinIdleMs = idleMs;
    g_joinClockMs = clockMs;
}

std::string frameName(int position) { return std::to_string(10000 + position); }

std::string recordingPage() {
    const auto& g = G();
    const int cell = g.display.cellSize;
    const std::string credit = gbk("<BR>程序官网：") + htmlEscaped(g.app.homepageAddress) + " (" + gbk(kMakerSiteName) +
                               gbk("）<BR>程序名称：Tovik推箱子<BR>程序作者：") + gbk(kMakerName) +
                               "<BR></FONT></DIV></BODY></HTML>";
    return resultPage(g.app.boardRows * cell, " src=\"bmp/jietu.gif\" width=", g.app.boardCols * cell, credit);
}

void recordFrame() {
    auto& g = G();
    auto& p = g.playback;
    const int box = gameAreaBox();
    const char ch = p.playbackPos >= 1 && p.playbackPos <= static_cast<int>(p.playbackCopy.size())
                        ? p.playbackCopy[static_cast<size_t>(p.playbackPos - 1)]
                        : '\0';
    const bool push = core::readHistoryLetter(ch).withBox;
    anim::repaintNow(box);
    if (g.play.afterimageSprite != 0) {
        anim::destroyObject(box, g.play.afterimageSprite);
        g.play.afterimageSprite = 0;
    }
    std::string prefix;
    if (p.recordingCompressed == 1 && !push) {
        prefix = gbk("压缩跳越-");
    } else {
        const std::string name = frameName(p.playbackPos) + ".gif";
        // The frame goes to its GIF as a picture: no bitmap bytes in between.
        const pic::Picture frame = anim::capture(box);
        if (gif::writeFrame(frame, inFolder(name))) p.recordedFrameFiles.push_back(name);
        else ++p.framesNotCaptured;
        prefix = gbk(p.recordingCompressed == 1 ? "压缩保存-" : "全程进度-");
    }
    const int percent = p.playbackLength > 0 ? static_cast<int>(p.playbackPos * 100LL / p.playbackLength) : 100;
    ui::setCaption(g.mainWindow, prefix + std::to_string(percent) + "%");
}

void finishRecording() {
    auto& g = G();
    auto& p = g.playback;
    reportUncapturedFrames();
    // One in "bmp" that another user may change is passed over for the search path's.
    const std::string gifsicle = proc::findProgram("gifsicle", recordingFolder());
    if (gifsicle.empty()) {
        ui::messageBox(gbk("工具目录下缺少转换程序"), gbk("转换错误"), ui::Icon::Error);
        abandonRecording();
        return;
    }
    if (p.recordedFrameFiles.empty()) {
        ui::messageBox(gbk("没有录制到任何画面，未生成动画"), gbk("转换错误"), ui::Icon::Error);
        abandonRecording();
        return;
    }
    files::removeFile(inFolder("jietu.gif"));
    // gifsicle writes a file of its own beside "jietu.gif", which takes the
    // name only once it reads back whole with an image for every frame: a
    // join that fails, hangs, is ended with the game or stops its output
    // short (even just after a ';' inside the image data, the byte that also
    // ends a GIF) leaves no animation cut short. The window goes on meanwhile.
    const bool joined = [&] {
        files::AtomicWrite gif(inFolder("jietu.gif"));
        if (!gif.begin()) return false;
        const proc::RunResult r =
            proc::run(gifsicle, joinArguments(p.recordedFrameFiles, checkedFrameDelayMs(), gif.temporaryPath()),
                      recordingFolder(),
                      {.processorMs = g_joinProcessorMs, .idleMs = g_joinIdleMs, .clockMs = g_joinClockMs});
        if (!r.started || r.exitCode != 0) return false;
        const std::optional<int> images = gif::countWholeImages(files::fromNative(gif.temporaryPath()));
        return images == static_cast<int>(p.recordedFrameFiles.size()) && gif.commit();
    }();
    // The window was closed during the join: the recording settles as ever
    // and the game ends, asking nothing more.
    const bool windowOpen = ui::isVisible(g.mainWindow, "");
    if (!joined) {
        if (windowOpen)
            ui::messageBox(gbk("转换程序gifsicle合成动画失败，已录制的画面保留在bmp目录中"), gbk("转换错误"),
                           ui::Icon::Error);
        abandonRecording();
        return;
    }
    for (const std::string& name : p.recordedFrameFiles) files::removeFile(inFolder(name));
    p.recordedFrameFiles.clear();
    files::writeBytesAtomic(files::runDir() + "\\gif.htm", recordingPage());
    ui::setCaption(g.mainWindow, gbk("录制动画完成！"));
    G().app.recordingActive = 0;
    restoreBackground();
    if (!windowOpen) return;
    if (ui::messageBox(gbk("是否查看生成的动画？"), gbk("查看询问"), ui::Icon::Question, ui::Buttons::YesNo) ==
        ui::Answer::Yes)
        cmdViewRecording();
    ui::setCaption(g.mainWindow, g.app.baseCaption);
}

void abandonRecording() {
    auto& g = G();
    g.app.recordingActive = 0;
    restoreBackground();
    ui::setCaption(g.mainWindow, g.app.baseCaption);
}

void cmdRecordOriginalSolution() {
    auto& g = G();
    if (refusedInReverseMode()) return;
    if (g.app.levelRecordFound == 0) {
        ui::messageBox(gbk("未发现Pellow手原始破解记录，请破解后播放！"), gbk("播放失败"), ui::Icon::Information);
        return;
    }
    saveAndClearBackground();
    if (!confirmed("录制过程即将开始 录制过程主窗口请勿最小化",
                   "1 请确认本关卡已破解，且具有原始答案\r\n2 录制过程中请勿启动别的操作！等待录制完成\r\n"
                   "3 制作请使用小皮肤小关，大关卡复杂皮肤将是漫长的等待\r\n"
                   "4 步数过多，关卡太大不适合制作小动画，请考虑使用压缩模式",
                   "\r\n5 已开启动画压缩，只录制推动过程，如需要录制主角移动过程，请关闭压缩")) {
        restoreBackground();
        return;
    }
    const std::string text = levelRecordColumn(7);
    if (text.empty() || !prepareFolder()) {
        restoreBackground();
        return;
    }
    startPlayback(text, true, false, g.playback.recordingStepInterval, true);
}

void cmdRecordClipboardMoves() {
    auto& g = G();
    if (refusedInReverseMode()) return;
    saveAndClearBackground();
    if (!confirmed("录制过程即将开始  录制过程主窗口请勿最小化",
                   "1 请确认您在剪辑板中的答案是正确的，可按F3键查看\r\n2 请确认您关卡目前的状态适合您剪辑板中的答案\r\n"
                   "3 此方法可以录制破解法关卡过程中的动画，请确认您的关卡不在已破解状态\r\n"
                   "4 录制过程中请勿启动别的操作！等待录制完成。否则将遇到未知成功概率\r\n"
                   "5 制作请使用小皮肤小关，大关卡复杂皮肤将是漫长的等待\r\n"
                   "6 步数过多，关卡太大不适合制作小动画，请慎重考虑\r\n7 本功能可后台录制，该干什么就干什么去吧",
                   "\r\n8 已开启动画压缩，只记录推动过程，如需要记录全程，请关闭压缩")) {
        restoreBackground();
        return;
    }
    const ClipboardMoveText moves = readClipboardMoveText();
    const std::string& text = moves.text;
    // An empty text is refused as well: there would be nothing to record.
    if (text.empty() || !moves.accepted) {
        ui::messageBox(gbk("剪辑板中的LURD格式答案不合规则"), gbk("无法播放"), ui::Icon::Error);
        restoreBackground();
        return;
    }
    if (!prepareFolder()) {
        restoreBackground();
        return;
    }
    clip::setText(text);
    startPlayback(text, false, false, g.app.settingMoveSpeed, true);
}

void cmdViewRecording() { openResultPage(files::runDir() + "\\gif.htm"); }

void cmdClearRecordingCache() {
    if (ui::messageBox(gbk("制作过程中，人为或异常程序中断引起的碎片文件清除\r\n此操作也将删除截图的缓存文件和动画缓存文件"
                           "\r\n\r\n是否继续清除工作？"),
                       gbk("清除缓存文件"), ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    if (!files::dirExists(recordingFolder())) {
        ui::messageBox(gbk("未发现删除工具，请手工删除"), gbk("操作提示"), ui::Icon::Information);
        return;
    }
    if (recordingFolderRefused(gbk("操作提示"))) return;
    removeLeftovers();
    ui::messageBox(gbk("删除碎片文件和缓存文件完成"), gbk("操作提示"), ui::Icon::Information);
}

void cmdToggleRecordingCompression() {
    auto& g = G();
    const bool on = ui::toggleChecked(g.mainWindow, gbk(kCompressionItem));
    g.playback.recordingCompressed = on ? 1 : 0;
    if (on)
        ui::messageBox(gbk("压缩方式制作动画：\r\n在压缩方式下，破解关卡过程中的主角移动将不记录\r\n只记录主角推动箱子的过程"),
                       gbk("开启压缩方式"), ui::Icon::Information);
    else
        ui::messageBox(gbk("制作动画不使用压缩方式\r\n制作动画时全程记录破解关卡过程\r\n这种制作方式只适合小关卡小步数"),
                       gbk("关闭压缩方式"), ui::Icon::Information);
}

void cmdSetFrameDelay(int ms) {
    for (int item : kFrameDelays) ui::setChecked(G().mainWindow, frameDelayItem(item), item == ms);
}

void cmdSetRecordingSpeed(int ms) {
    for (const SpeedItem& item : kSpeedItems) ui::setChecked(G().mainWindow, gbk(item.caption), item.ms == ms);
    G().playback.recordingStepInterval = ms;
}

void bindRecordingCommands(int w) {
    bindMenuCommands(w, {
        {"以原始答案录制动画_Alt+4键", cmdRecordOriginalSolution},
        {"以剪辑板中答案录制动画_Alt+5键", cmdRecordClipboardMoves},
        {"播放录制的动画_Alt+6键", cmdViewRecording},
        {"清除缓存文件和制作碎片_Alt+9键", cmdClearRecordingCache},
        {kCompressionItem, cmdToggleRecordingCompression},
    });
    for (int ms : kFrameDelays)
        ui::bind(w, frameDelayItem(ms), ui::Event::Click, [ms](const ui::EventArgs&) { cmdSetFrameDelay(ms); });
    for (const SpeedItem& item : kSpeedItems) {
        const int ms = item.ms;
        ui::bind(w, gbk(item.caption), ui::Event::Click, [ms](const ui::EventArgs&) { cmdSetRecordingSpeed(ms); });
    }
}
