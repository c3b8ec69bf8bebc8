#include "playback/playback_commands.h"

#include "app/unfinished.h"

void cmdPopupPlayOriginalSolution() { refuseUnfinished(); }
void cmdPlayClipboardMoves() { refuseUnfinished(); }
void cmdRecordOriginalSolution() { refuseUnfinished(); }
void cmdRecordClipboardMoves() { refuseUnfinished(); }
void cmdViewRecording() { refuseUnfinished(); }
void cmdSaveScreenshot() { refuseUnfinished(); }
void cmdViewScreenshot() { refuseUnfinished(); }
void cmdClearRecordingCache() { refuseUnfinished(); }
