/*
 * Brings move texts from the clipboard, the level's record and the level file to startPlayback.
 * Each command first asks whether reverse mode refuses it, then fetches its text, reports a
 * missing or unacceptable one in a message box, and only then starts. Record answers have the
 * level reloaded by startPlayback, file answers reload it here if moves were made, and clipboard
 * moves go on from the present position.
 */
#include "playback/playback_commands.h"

#include "app/reverse_refusals.h"
#include "platform/menu_commands.h"

#include "app/collection.h"
#include "app/globals.h"
#include "app/solution_records.h"
#include "core/moves.h"
#include "play/play_state.h"
#include "playback/macros.h"
#include "playback/playback.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/ui.h"

namespace {

bool isMoveLetter(char c) { return core::readHistoryLetter(c).direction != 0; }


const char* const kNumerals[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};

}  // namespace

bool refusedInReverseMode() { return refusedInReverseMode(RefusedInReverse::PlaybackCommand); }

// Drops line breaks, plain spaces and full-width spaces, then tests what is left. "r R", a line
// break and "U" become "rRU", which is accepted. In instant mode the test is skipped and other
// characters stay in the text.
ClipboardMoveText cleanMoveText(const std::string& gbkText, bool instantMode) {
    ClipboardMoveText r{{}, true};
    for (std::size_t i = 0; i < gbkText.size();) {
        // Stepping by whole GBK characters keeps the second byte of a two-byte character from
        // being taken for a space or a letter.
        const std::size_t len = cp::gbkCharLength(gbkText, i);
        const char c = gbkText[i];
        const bool fullWidthSpace = len == 2 && static_cast<unsigned char>(c) == 0xA1 &&
                                    static_cast<unsigned char>(gbkText[i + 1]) == 0xA1;
        if (!(len == 1 && (c == '\r' || c == '\n' || c == ' ')) && !fullWidthSpace) r.text.append(gbkText, i, len);
        i += len;
    }
    // One byte that is no move letter rejects the whole text; the cleaned text is still returned
    // with accepted false.
    if (!instantMode)
        for (char c : r.text)
            if (!isMoveLetter(c)) {
                r.accepted = false;
                break;
            }
    return r;
}

ClipboardMoveText readClipboardMoveText() {
    // The keys copied with an answer are no moves: the "l" and "u" of
    // "Solution" would be.
    return cleanMoveText(core::withoutKeyLines(clip::text()), G().app.settingQuickMove == 1);
}

void cmdPlayClipboardMoves() { playClipboardMoves(); }

// True means the text was handed to startPlayback; a refusal, an overlong text or a bad letter
// gives false.
bool playClipboardMoves() {
    if (refusedInReverseMode()) return false;
    const ClipboardMoveText moves = readClipboardMoveText();
    // A text too long to read has been told, and the clipboard keeps it.
    if (moves.text.empty() && clip::lastTextTooLong()) return false;
    if (!moves.accepted) {
        ui::messageBox(gbk("剪辑板中的LURD格式答案不合规则"), gbk("无法播放"), ui::Icon::Error);
        return false;
    }
    // The clipboard now holds the cleaned text, without the key lines and spaces it was copied
    // with.
    clip::setText(moves.text);
    startPlayback(moves.text, false, true, G().app.settingMoveSpeed);
    return true;
}

void cmdPopupPlayClipboardMoves() {
    if (refusedInReverseMode()) return;
    cmdPlayClipboardMoves();
}

void playRecordSolution(int field, bool allowInstant, int period) {
    auto& g = G();
    if (g.app.levelRecordFound == 0) {
        const char* text = field == recFirstLurd       ? "未发现Pellow手原始破解记录，请破解后播放！"
                           : field == recBestMovesLurd ? "未发现Pellow手移动最佳记录，我相信您的智慧！您来创造吧！"
                                                       : "未发现Pellow手推动最佳记录，动手创造最佳推动吧";
        ui::messageBox(gbk(text), gbk("播放失败"), ui::Icon::Information);
        return;
    }
    const std::string answer = levelRecordColumn(field);
    // Only the two best answers are tested for being empty, since their messages send the player
    // to the original answer instead.
    if (field != recFirstLurd && answer.empty()) {
        ui::messageBox(field == recBestMovesLurd ? gbk("没有最佳移动答案，请使用原始答案播放！")
                                                 : gbk("没有最佳推动答案，请使用原始答案播放！"),
                       gbk("播放失败"), ui::Icon::Information);
        return;
    }
    // The reload puts the level back to its start, where a recorded answer begins.
    startPlayback(answer, true, allowInstant, period);
}

void cmdPlayOriginalSolution() {
    if (!refusedInReverseMode()) playRecordSolution(recFirstLurd, true, G().app.settingMoveSpeed);
}

void cmdPlayBestMovesSolution() {
    if (!refusedInReverseMode()) playRecordSolution(recBestMovesLurd, true, G().app.settingMoveSpeed);
}

void cmdPlayBestPushesSolution() {
    if (!refusedInReverseMode()) playRecordSolution(recBestPushesLurd, true, G().app.settingMoveSpeed);
}

void cmdPopupPlayOriginalSolution() {
    if (refusedInReverseMode()) return;
    cmdPlayOriginalSolution();
}

void cmdPlayFileSolution(int n) {
    auto& g = G();
    if (refusedInReverseMode()) return;
    // A file answer also begins at the start position. With moves made, the player must agree to
    // the reload; any reply but Yes leaves the game as it is.
    if (g.play.moveCount > 0) {
        if (ui::messageBox(gbk("播放文件答案，必须复位关卡到初始状态\r\n是否初始化关卡？"), gbk("播放询问"),
                           ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
            return;
        loadLevel(g.app.currentLevel);
    }
    // An n outside the list is treated like an empty answer, so both end in the same message.
    const std::string text = g.app.levelSolutions.inRange(n) ? g.app.levelSolutions(n) : std::string();
    if (text.empty()) {
        ui::messageBox(gbk("xsb文件中不存在第") + gbk(kNumerals[n - 1]) + gbk("个答案"), gbk("错误播放"),
                       ui::Icon::Error);
        return;
    }
    // No reload is asked for, because the level has either no moves or was just loaded above.
    startPlayback(text, false, true, g.app.settingMoveSpeed);
}

void bindPlaybackCommands(int mainWindow) {
    bindMenuCommands(mainWindow, {
                                     {"最佳移动答案播放_Alt+2键", cmdPlayBestMovesSolution},
                                     {"最佳推动答案播放_Alt+3键", cmdPlayBestPushesSolution},
                                     {"原始答案播放_Alt+1键", cmdPlayOriginalSolution},
                                     {"按剪辑板中答案文本行走_Ctrl+G", cmdPlayClipboardMoves},
                                 });
    // kNumerals has ten entries, so kMaxLevelSolutions must not exceed 10. Each handler captures
    // its own copy of n, as it runs long after the loop has ended.
    for (int n = 1; n <= kMaxLevelSolutions; ++n)
        ui::bind(mainWindow, gbk("播放XSB文件中第") + gbk(kNumerals[n - 1]) + gbk("个答案"), ui::Event::Click,
                 [n](const ui::EventArgs&) { cmdPlayFileSolution(n); });
    bindMacroCommands(mainWindow);
}
