#pragma once
// Playback, recording and screenshot commands that keys reach.
void cmdPopupPlayOriginalSolution();
void cmdPlayClipboardMoves();
void cmdRecordOriginalSolution();
void cmdRecordClipboardMoves();
void cmdViewRecording();
void cmdSaveScreenshot();
void cmdViewScreenshot();
void cmdClearRecordingCache();
