#pragma once
// Playback, recording and screenshot commands that keys and menus reach.
#include <string>

void cmdPopupPlayOriginalSolution();
void cmdPlayClipboardMoves();
// The same, answering whether the clipboard moves started to play.
bool playClipboardMoves();
void cmdRecordOriginalSolution();
void cmdRecordClipboardMoves();
void cmdViewRecording();
void cmdSaveScreenshot();
// The same, answering whether the picture and its page were written.
bool saveScreenshot();
void cmdViewScreenshot();
void cmdClearRecordingCache();

// The clipboard text as a move text: its key lines and "Solution" key dropped
// (core::withoutKeyLines), every CR, LF, ASCII space and full-width space
// removed (other double-byte characters stay whole).
// Accepted in instant-move mode always, else only when every byte is one of
// "LRUDlrud" (an empty text is accepted). The clipboard is not written.
// Reverse mode refuses the playback and recording commands; true when it did.
bool refusedInReverseMode();

struct ClipboardMoveText {
    std::string text;
    bool accepted;
};
ClipboardMoveText readClipboardMoveText();
// The same cleaning and check for a given text.
ClipboardMoveText cleanMoveText(const std::string& gbkText, bool instantMode);

// Pop-up "按照剪辑板中复制的LURD文本播放_Ctrl+G键".
void cmdPopupPlayClipboardMoves();
// Restart the level and play field 7, 5 or 6 of its solution record.
void cmdPlayOriginalSolution();
void cmdPlayBestMovesSolution();
void cmdPlayBestPushesSolution();
// Solution n (1 to 10) of the level's own file, from the level's start.
void cmdPlayFileSolution(int n);

// The common part of every stored-solution start (no reverse-mode test):
// the record's refusals, then startPlayback with a reload of the level.
void playRecordSolution(int field, bool allowInstant, int period);

// Binds the main-menu items of these commands.
void bindPlaybackCommands(int mainWindow);
