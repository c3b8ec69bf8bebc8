/*
 * Looks up and shows the message for a command that reverse mode refuses. A handler asks
 * refusedInReverseMode and stops when it returns true; the check reads the shared app.reverseMode,
 * and the wording comes from a constant table searched from the top. Nothing here changes the game
 * state, so it is the caller that keeps the command from running.
 */
#include "app/reverse_refusals.h"

#include "app/globals.h"
#include "platform/codepage.h"
#include "platform/ui.h"

namespace {

constexpr ReverseRefusalText kConflict{"此功能在逆推状态下被限制", "操作冲突", true};
constexpr ReverseRefusalText kCannotRun{"此功能不能在逆推状态下运行", "功能限制", true};
constexpr ReverseRefusalText kPopupLimited{"逆推状态下,此功能被限制", "操作提示", true};

struct Row {
    RefusedInReverse command;
    ReverseRefusalText wording;
};

// A command without a row is still refused, with the wording of kConflict; a row is essential only
// where the text, title or icon differs.
constexpr Row kRefusals[] = {
    {RefusedInReverse::SkinLoad, kConflict},
    {RefusedInReverse::DefaultSkin, kConflict},
    {RefusedInReverse::AutoSkin, kConflict},
    {RefusedInReverse::PopupSkin, kPopupLimited},
    {RefusedInReverse::PopupBackground, kPopupLimited},
    {RefusedInReverse::LevelFitsWindow, {"逆推状态下,功能限制", "操作提醒", false}},
    {RefusedInReverse::FullScreen, {"逆推状态,功能限制", "操作提醒", false}},
    {RefusedInReverse::BoxNumbers, {"逆推状态,功能限制", "操作提醒", false}},
    {RefusedInReverse::InstantMode, kConflict},
    {RefusedInReverse::PlaybackCommand, kConflict},
    {RefusedInReverse::MacroPlay, kCannotRun},
    {RefusedInReverse::UndoSlider, kCannotRun},
    {RefusedInReverse::UndoToStart, kCannotRun},
    {RefusedInReverse::GameKeys, {"对不起,逆推状态,某些按键被禁止", "操作限制", false}},
    {RefusedInReverse::EditCurrentLevel, {"请关闭逆推,再编辑关卡", "功能限制", true}},
    {RefusedInReverse::LevelEditor, kConflict},
    {RefusedInReverse::CollectionImport, kConflict},
    {RefusedInReverse::MoveAnalysis, kConflict},
};

}  // namespace

ReverseRefusalText reverseRefusalText(RefusedInReverse command) {
    for (const Row& row : kRefusals)
        if (row.command == command) return row.wording;
    return kConflict;
}

bool refusedInReverseMode(RefusedInReverse command) {
    // Only the value 1 counts as reverse mode; with any other value the command goes ahead and no
    // message appears.
    if (G().app.reverseMode != 1) return false;
    const ReverseRefusalText t = reverseRefusalText(command);
    ui::messageBox(gbk(t.text), gbk(t.title), t.errorIcon ? ui::Icon::Error : ui::Icon::None);
    return true;
}
