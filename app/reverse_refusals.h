#pragma once
// The commands that reverse mode refuses, and what each says: one table that
// every such handler asks, instead of a test of reverseMode of its own.

enum class RefusedInReverse {
    SkinLoad,              // loadSkin (skin dialog, dropped skin, settings)
    DefaultSkin,
    AutoSkin,
    PopupSkin,             // pop-up "更换皮肤_Ctrl+K"
    PopupBackground,       // pop-up "更换背景图_Ctrl+B"
    LevelFitsWindow,
    FullScreen,
    BoxNumbers,
    InstantMode,
    PlaybackCommand,       // the playback and recording starters
    MacroPlay,
    UndoSlider,
    UndoToStart,
    GameKeys,              // keys of gameArea past the always-served ones
    EditCurrentLevel,      // the menu item "编辑当前关卡"
    LevelEditor,           // F4, and the menu item once it has passed
    CollectionImport,      // the open collection's answers into the database
    MoveAnalysis,          // the two runs that mark the boxes never moved
};

// The wording of a refusal.
struct ReverseRefusalText {
    const char* text;   // UTF-8 in the table, shown as GBK
    const char* title;
    bool errorIcon;
};
ReverseRefusalText reverseRefusalText(RefusedInReverse command);

// True when reverse mode is on: the command's message has been shown and the
// command must do nothing else.
bool refusedInReverseMode(RefusedInReverse command);
