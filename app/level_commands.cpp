#include "app/level_commands.h"

#include "app/unfinished.h"

void cmdShowLevelInfo() { refuseUnfinished(); }
void cmdOpenClipboardLevel() { refuseUnfinished(); }
void cmdCopyLevelText() { refuseUnfinished(); }
void cmdCopyLevelWithSolution() { refuseUnfinished(); }
