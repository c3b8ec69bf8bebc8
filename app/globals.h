#pragma once
// The one global state of the game. Each part keeps its globals in a struct of
// its own, and the root of the program makes them all (initGlobals) and
// releases them (freeGlobals), so a test can start again from fresh globals.
// Each struct holds its own start values and array shapes, the game's
// defaults before the settings file is read: a struct made anywhere, without
// a window, starts as the game does. The few values that need the run
// directory or the window are set at the first activation of MainWindow
// (onMainWindowFirstActivated); their fields say so.
// Here the states above the model are only named: a part reaches the state of
// a layer through that layer's header, so it can reach no state above its own.
#include "app/app_state.h"
#include "platform/ui.h"

struct DisplayState;
struct PlayState;
struct PlaybackState;
struct RecordsState;
struct EditorState;
struct ConvertState;
struct OnlineState;

struct Globals {
    AppState& app;
    DisplayState& display;
    PlayState& play;
    PlaybackState& playback;
    RecordsState& records;
    EditorState& editor;
    ConvertState& convert;
    OnlineState& online;
    ui::WindowId mainWindow = 0;
};

// The live state; valid between initGlobals and freeGlobals.
Globals& G();
bool globalsReady();
// The root hands over the state it made, and nullptr once it has freed it.
void installGlobals(Globals* globals);
