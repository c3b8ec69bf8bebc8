#include "playback/playback_commands.h"

#include "app/unfinished.h"

void cmdPopupPlayOriginalSolution() { refuseUnfinished(); }
void cmdPlayClipboardMoves() { refuseUnfinished(); }
