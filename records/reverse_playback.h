#pragma once
// The pull game played letter by letter on its two timers, the replay of a
// pull answer from the clipboard, the ways out of reverse mode and the copy
// commands of the pull answer.
#include <string>

// Starts playing `text` on reverseWalkTimer (clicks: walks at 50 ms, pull
// chains at the move speed); nothing for an empty text.
void startReverseWalk(const std::string& text, int period);
// Stops both reverse timers; a reverse playback that was running is no
// longer active.
void stopReversePlayback();

void onReverseWalkTimer();
void onReverseReplayTimer();
// "在当前状态下按剪辑板逆推答案拉箱移动".
void cmdReplayClipboardPulls();

// "关闭逆推": the forward board again, the pull answer converted to the
// clipboard when there is one.
void cmdCloseReverseMode();
// "结束逆推回到正推", and the end of a solved pull game: as closing, and the
// clipboard holds the converted answer also when it is empty.
void finishReverseMode();
// "当前逆推答案转为LURD答案复制到剪辑板" and "当前逆推答案保存到剪辑板".
void cmdCopyPullTextAsLurd();
void cmdCopyPullText();

// Creates both timers (with the main window; freeGlobals destroys them).
void createReverseTimers();
