// The calls from the lower layers up to the root: each goes through a hook
// that initGlobals installs with the state, and none is skipped when its hook
// is missing.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "app/collection.h"
#include "app/globals.h"
#include "app/hook.h"
#include "app/level_load.h"
#include "app/presenters.h"
#include "app/save_slots.h"
#include "display/display_state.h"
#include "display/side_menu.h"
#include "display/skin_commands.h"
#include "platform/anim_box.h"
#include "platform/files.h"
#include "platform/timer.h"
#include "platform/ui.h"
#include "playback/playback.h"
#include "records/records_state.h"
#include "root/hooks.h"
#include "support/game_fixture.h"
#include "support/input.h"

namespace {

class Hooks : public testing_support::GameTest {};

// The message of a call through a hook that is not installed.
std::string missing(const std::string& hook) { return hook + " is called before the root installed it"; }

}  // namespace

TEST(Hook, ACallThroughAHookNeverInstalledThrowsAndNamesIt) {
    Hook<int(const std::string&, int)> countOf{"countOf"};
    try {
        countOf("abc", 1);
        ADD_FAILURE() << "the call went on without its hook";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(e.what(), missing("countOf"));
    }
    countOf.install([](const std::string& text, int extra) { return static_cast<int>(text.size()) + extra; });
    EXPECT_EQ(countOf("abc", 1), 4);
    countOf.install(nullptr);
    EXPECT_THROW(countOf("abc", 1), std::logic_error);
}

// For each hook: the booted game (startProgram, whose initGlobals installs
// the hooks) reaches the root through it; with that hook taken away, the
// same call fails and names it instead of doing nothing.
TEST_F(Hooks, EveryCallUpToTheRootFailsLoudlyWithoutItsHook) {
    dir.write("qv.txz", "#####\r\n#@$.#\r\n#####\r\n\r\n######\r\n#@$ .#\r\n######\r\n");
    dir.write("other.txt", "#####\r\n#@$.#\r\n#####\r\n");
    boot();
    ASSERT_EQ(G().app.currentLevel, 1);
    const std::string other = dir.gamePath("other.txt");
    const std::string skin = files::runDir() + "\\qv.bmp";
    auto& g = G();

    struct Row {
        const char* hook;
        std::function<void()> takeAway;
        std::function<void()> call;
        std::function<bool()> reached;  // the root's effect of the call
        // The same call where the window system would deliver it: an
        // exception must not pass through Qt's event dispatch, which frees
        // nothing on its way.
        std::function<void()> callOutsideEvents = {};
    };
    const Row rows[] = {
        {"presenters.loadLevel", [] { presenters.loadLevel.install(nullptr); }, [] { loadLevel(2); },
         [&] { return g.app.currentLevel == 2; }},
        {"presenters.openCollection", [] { presenters.openCollection.install(nullptr); },
         [&] { openCollection(other); }, [&] { return g.app.collectionPath == other; }},
        {"presenters.loadProgressSlot", [] { presenters.loadProgressSlot.install(nullptr); },
         [] { loadProgressSlot(1); }, [&] { return dialogs.boxes.size() == 1; }},  // no slot file: its message
        {"sideMenuClickHandler", [] { sideMenuClickHandler.install(nullptr); },
         [&] {
             // A real left click on the confirm key of the empty pad.
             const anim::ObjectInfo key = anim::objectInfo(g.display.sideMenuBox, g.display.sideMenuConfirmKey);
             testing_support::sendMouse(testing_support::mainWindowControl("菜单区"), QEvent::MouseButtonPress,
                                        {key.left + key.width / 2, key.top + key.height / 2});
         },
         [&] { return dialogs.boxes.size() == 1; },  // "请点击数字钮选择关卡！"
         [&] { onSideMenuObjectClick(g.display.sideMenuConfirmKey, ui::kLeftButton); }},
        {"reversePlaybackStop", [] { reversePlaybackStop.install(nullptr); },
         [&] {
             if (!g.records.reverseWalkTimer) g.records.reverseWalkTimer = timer::create([] {});
             timer::setPeriod(g.records.reverseWalkTimer, 1000);
             stopPlayback();
         },
         [&] { return timer::period(g.records.reverseWalkTimer) == 0; }},
        {"playbackStop", [] { playbackStop.install(nullptr); },
         [&] {
             startPlayback("rrr", false, false, 1000);
             applySkinFile(skin);
         },
         [&] { return g.app.playbackActive == 0; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hook);
        dialogs.boxes.clear();
        ASSERT_NO_THROW(row.call());
        EXPECT_TRUE(row.reached());
        row.takeAway();
        dialogs.boxes.clear();
        try {
            (row.callOutsideEvents ? row.callOutsideEvents : row.call)();
            ADD_FAILURE() << "the call went on without its hook";
        } catch (const std::logic_error& e) {
            EXPECT_EQ(e.what(), missing(row.hook));
        }
        EXPECT_TRUE(dialogs.boxes.empty());
        installHooks();
    }
}
