#pragma once
// The one global state of the game. Each subsystem keeps its globals in a
// struct of its own; initGlobals makes them all, freeGlobals releases them,
// so a test can start again from fresh globals.
#include "app/app_state.h"
#include "convert/convert_state.h"
#include "display/display_state.h"
#include "editor/editor_state.h"
#include "online/online_state.h"
#include "platform/ui.h"
#include "play/play_state.h"
#include "playback/playback_state.h"
#include "records/records_state.h"

struct Globals {
    AppState app;
    DisplayState display;
    PlayState play;
    PlaybackState playback;
    RecordsState records;
    EditorState editor;
    ConvertState convert;
    OnlineState online;
    ui::WindowId mainWindow = 0;
};

// The live state; valid between initGlobals and freeGlobals.
Globals& G();
bool globalsReady();

void initGlobals();
void freeGlobals();
