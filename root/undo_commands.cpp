/*
 * Takes moves back and replays them, by wheel, by slider or all the way to the start. Each of
 * these goes through turnWheel, which reports whether a forward step was really undone; the
 * callers use that answer to write the resume file once per action. The slider works in two
 * stages: moving it only stores a target step and shows it in the caption, and releasing it does
 * the undoing.
 */
#include "root/undo_commands.h"

#include <string>

#include "app/globals.h"
#include "app/reverse_refusals.h"
#include "play/completion.h"
#include "play/marker_options.h"
#include "play/play_state.h"
#include "play/undo.h"
#include "playback/options.h"
#include "platform/codepage.h"
#include "platform/ui.h"
#include "records/reverse_mode.h"

namespace {

const char* const kGameArea = "游戏区";
const char* const kSlider = "悔步滑块条";

// One turn of the wheel; true when it took back a step of the forward game.
bool turnWheel(int distance) {
    auto& g = G();
    // Tested before the question below, so a turn during a running undo or a playback shows no
    // message.
    if (g.play.undoInProgress == 1 || g.app.playbackActive == 1) return false;
    if (g.app.settingQuickMove == 1) {
        const auto answer = ui::messageBox(gbk("因瞬移状态下，移动和推动并不可视，\r\n如需要中键的悔步和重做操作，请关闭瞬间移动的功能"),
                                           gbk("是否关闭瞬移，启动中键功能"), ui::Icon::Question, ui::Buttons::YesNo);
        if (answer != ui::Answer::Yes) return false;
        // After a Yes the same turn goes on and takes its step.
        cmdToggleInstantMode();
    }
    // Markers belong to the position the step is about to change, so they go first.
    clearClickMarkers();
    clearPullTargetMarkers();
    if (g.app.reverseMode == 1) {
        undoLastReverseStep(distance);  // the pull game has no redo
        return false;
    }
    if (distance >= 0) {
        redoStep();  // the replayed step keeps the resume file itself
        return false;
    }
    // The count before and after tells whether anything was undone: with no step left it stays
    // equal, and the resume file is not rewritten.
    const int before = g.play.committedMoveCount;
    undoStep();
    return g.play.committedMoveCount != before;
}

// Undoes one step `times` times, then keeps the resume file once for them all.
void undoSteps(int times) {
    bool undone = false;
    // turnWheel must stand on the left of the ||. The other way round, the first success would
    // short-circuit the rest, and three steps asked for would undo just one.
    for (int i = 0; i < times; ++i) undone = turnWheel(-1) || undone;
    if (undone) keepResumeFileCurrent();
}

}  // namespace

void onGameAreaWheel(int distance, int) {
    // The resume file follows the position back, as it follows every step.
    if (turnWheel(distance)) keepResumeFileCurrent();
}

void cmdShowUndoSlider() {
    auto& g = G();
    if (refusedInReverseMode(RefusedInReverse::UndoSlider)) return;
    if (g.play.moveCount < 10) {
        ui::messageBox(gbk("步数小于10步,不可使用此功能"), gbk("步数太少,请用中键"), ui::Icon::Error);
        return;
    }
    const ui::Rect area = ui::geometry(g.mainWindow, gbk(kGameArea));
    ui::Rect r = ui::geometry(g.mainWindow, gbk(kSlider));
    // The slider lies along the top of the board at the board's width and keeps its own height.
    r.left = 31;
    r.top = area.top;
    r.width = area.width;
    ui::setGeometry(g.mainWindow, gbk(kSlider), r);
    ui::setVisible(g.mainWindow, gbk(kSlider), true);
    ui::setEnabled(g.mainWindow, gbk(kSlider), true);
}

void onUndoSliderMoved(int position) {
    auto& g = G();
    g.play.undoTargetStep = undoTargetFor(g.play.moveCount, position);
    ui::setCaption(g.mainWindow, g.app.baseCaption + gbk("  →→ 悔到第") + std::to_string(g.play.undoTargetStep) + gbk("步"));
}

void onUndoSliderReleased() {
    auto& g = G();
    ui::setVisible(g.mainWindow, gbk(kSlider), false);
    ui::setEnabled(g.mainWindow, gbk(kSlider), false);
    ui::setFocus(g.mainWindow, gbk(kGameArea));
    // With 50 committed moves and a target of 30 this undoes 20. A target at or past the current
    // count gives zero or less, and the loop does not run.
    undoSteps(g.play.committedMoveCount - g.play.undoTargetStep);
    ui::setCaption(g.mainWindow, g.app.baseCaption);
}

void cmdUndoToStart() {
    auto& g = G();
    if (refusedInReverseMode(RefusedInReverse::UndoToStart)) return;
    ui::setFocus(g.mainWindow, gbk(kGameArea));
    // The count is passed by value, so the steps undone on the way do not shorten the loop.
    undoSteps(g.play.moveCount);
}

void bindUndoControls(int mainWindow) {
    ui::bind(mainWindow, gbk(kGameArea), ui::Event::Wheel,
             [](const ui::EventArgs& e) { onGameAreaWheel(e.delta, e.modifiers); });
    ui::bind(mainWindow, gbk(kSlider), ui::Event::Changed, [](const ui::EventArgs& e) { onUndoSliderMoved(e.delta); });
    ui::bind(mainWindow, gbk(kSlider), ui::Event::MouseUp, [](const ui::EventArgs& e) {
        // Releasing another button leaves the slider open and the board unchanged.
        if (e.button == ui::kLeftButton) onUndoSliderReleased();
    });
    ui::bind(mainWindow, gbk("悔步到开始第一步"), ui::Event::Click, [](const ui::EventArgs&) { cmdUndoToStart(); });
    ui::bind(mainWindow, gbk("悔步到指定处步数"), ui::Event::Click, [](const ui::EventArgs&) { cmdShowUndoSlider(); });
}
