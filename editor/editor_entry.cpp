/*
 * Hands a request to enter the level editor straight to refuseUnfinished.
 */
#include "editor/editor_entry.h"

#include "app/unfinished.h"

void enterLevelEditor() { refuseUnfinished(); }
