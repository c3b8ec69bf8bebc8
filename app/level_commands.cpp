/*
 * Both progress slot commands ignore their slot number and call refuseUnfinished.
 */
#include "app/level_commands.h"

#include "app/unfinished.h"

void cmdSaveProgressSlot(int) { refuseUnfinished(); }
void cmdLoadProgressSlot(int) { refuseUnfinished(); }
