/*
 * Drives the game's options the way a player does, through menu items and keys on a booted main
 * window, and checks that the check mark, the value in the globals and the line in the settings
 * file agree. Settings are read at boot, so a test that needs stored ones writes the file first. A
 * faked, paused playback shows that changing an option leaves a running playback alone. The last
 * tests put real, unplayable or slowly loading tunes into the music folder and check that neither
 * the keys nor a playback wait for them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "play/play_state.h"
#include "display/display_state.h"
#include "display/display_test_helpers.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/sound.h"
#include "platform/timer.h"
#include "platform/ui.h"
#include "playback/options.h"
#include "playback/playback.h"
#include "playback/playback_state.h"
#include "support/board_setup.h"
#include "support/game_fixture.h"
#include "support/input.h"
#include "support/sound_files.h"

using testing_support::boardText;
using testing_support::GameTest;
using testing_support::SlowTrack;
using testing_support::waitUntil;

namespace {

// The window works with GBK captions while this source holds UTF-8, so each caption is converted
// on the way in.
bool checked(const char* captionUtf8) { return ui::isChecked(G().mainWindow, gbk(captionUtf8)); }

// The way back from GBK, so that menu texts can be compared with the UTF-8 literals here and read
// in a failure message.
std::vector<std::string> utf8(const std::vector<std::string>& gbkTexts) {
    std::vector<std::string> out;
    for (const std::string& t : gbkTexts) out.push_back(cp::gbkToUtf8(t));
    return out;
}

class OptionsTest : public GameTest {
protected:
    // Some tests end with the music still on, the F8 test for one, so the audio is closed before
    // the fixture takes the game down.
    void TearDown() override {
        sound::closeAudio();
        GameTest::TearDown();
    }
    // A timed playback in the middle of its text, paused by a single step.
    void startFakePlayback() {
        auto& p = G().playback;
        // The callback is empty: the timer has a period to look at, but its ticks do not move
        // playbackPos.
        p.playbackTimer = timer::create([] {});
        timer::setPeriod(p.playbackTimer, 100);
        G().app.playbackActive = 1;
        G().app.playbackPaused = 1;
        p.playbackPos = 3;
    }
    // The period 100, the position 3 and both flags are the values startFakePlayback sets; change
    // them in both places together.
    void expectPlaybackUntouched(const std::string& what) {
        auto& p = G().playback;
        EXPECT_EQ(timer::period(p.playbackTimer), 100) << what;
        EXPECT_EQ(G().app.playbackActive, 1) << what;
        EXPECT_EQ(G().app.playbackPaused, 1) << what;
        EXPECT_EQ(p.playbackPos, 3) << what;
    }
};

TEST_F(OptionsTest, MenusStartWithTheirOwnMarksWhenTheFileNamesNoOption) {
    // The file has to exist but name none of the options. Without this write the default settings
    // apply, and those check the fast speed, as the next test shows.
    dir.write("qvtxz.ski", "mode=6\r\n");
    boot();
    const ui::WindowId w = G().mainWindow;
    EXPECT_EQ(utf8(ui::menuItems(w, gbk("移动速度选择"))),
              (std::vector<std::string>{"自动移动速度快", "自动移动速度中", "自动移动速度慢"}));
    EXPECT_FALSE(checked("自动移动速度快"));
    // This mark comes from the menu itself: no speed has been chosen, so settingMoveSpeed is still
    // 0 further down.
    EXPECT_TRUE(checked("自动移动速度中"));
    EXPECT_FALSE(checked("自动移动速度慢"));
    EXPECT_FALSE(checked("瞬移极速_不适合箱号与录制动画_Ctrl+Q"));
    EXPECT_TRUE(checked("背景音乐播放_选中开启_F8键"));
    EXPECT_TRUE(checked("游戏音效驱动_选中开启_F8键"));
    EXPECT_TRUE(checked("载入答案时不执行单步播放_选中连续播放"));
    EXPECT_TRUE(continuousPlaybackOn());
    auto items = utf8(ui::menuItems(w, gbk("游戏")));
    EXPECT_NE(std::find(items.begin(), items.end(), "载入答案时不执行单步播放_选中连续播放"), items.end());
    items = utf8(ui::menuItems(w, gbk("功能")));
    for (const char* c : {"开启移动动画", "关闭移动动画"})
        EXPECT_NE(std::find(items.begin(), items.end(), c), items.end()) << c;
    EXPECT_EQ(G().app.settingMoveSpeed, 0) << "no speed until one is chosen";
    EXPECT_EQ(G().playback.musicPlaying, 0) << "a check mark alone plays nothing";
}

TEST_F(OptionsTest, DefaultSettingsRunFastWithoutAfterimageOrMusicAndWithSound) {
    boot();
    auto& a = G().app;
    EXPECT_EQ(a.settingMoveSpeed, 1);
    EXPECT_TRUE(checked("自动移动速度快"));
    EXPECT_FALSE(checked("自动移动速度中"));
    // Off is stored as 1, not 0: it is the value that the menu item for turning the animation off
    // writes, against 350 for on.
    EXPECT_EQ(a.settingTrace, 1);
    EXPECT_EQ(G().app.settingQuickMove, 0);
    EXPECT_FALSE(checked("背景音乐播放_选中开启_F8键"));
    EXPECT_EQ(G().playback.musicPlaying, 0);
    EXPECT_EQ(a.settingSound, 1);
}

// Every menu item of the options, picked during a timed playback: the option
// changes, the playback keeps its period, position and pause.
TEST_F(OptionsTest, EachItemChangesItsOptionAndLeavesTheRunningPlaybackAlone) {
    boot();
    // Has to come after the boot and before the clicks, since each click below is followed by a
    // look at this playback.
    startFakePlayback();
    auto& a = G().app;
    auto& pb = G().playback;
    struct Case {
        const char* item;
        std::function<void()> expect;
    };
    // The order matters, as each entry starts from what the one before left. An item that appears
    // twice in a row is either a toggle, which goes back, or a choice, which stays as it is.
    const std::vector<Case> cases = {
        {"自动移动速度慢",
         [&] {
             // The file holds the number of the choice and the global the delay: 3 stands for 500,
             // 2 for 100 and 1 for 1.
             EXPECT_EQ(a.settingMoveSpeed, 500);
             EXPECT_EQ(settingLine("movespeed"), "movespeed=3");
             EXPECT_TRUE(checked("自动移动速度慢"));
             EXPECT_FALSE(checked("自动移动速度快"));
             EXPECT_FALSE(checked("自动移动速度中"));
         }},
        {"自动移动速度中",
         [&] {
             EXPECT_EQ(a.settingMoveSpeed, 100);
             EXPECT_EQ(settingLine("movespeed"), "movespeed=2");
             EXPECT_TRUE(checked("自动移动速度中"));
             EXPECT_FALSE(checked("自动移动速度慢"));
         }},
        {"自动移动速度中",  // the checked one again keeps its mark
         [&] {
             EXPECT_EQ(a.settingMoveSpeed, 100);
             EXPECT_TRUE(checked("自动移动速度中"));
         }},
        {"自动移动速度快",
         [&] {
             EXPECT_EQ(a.settingMoveSpeed, 1);
             EXPECT_EQ(settingLine("movespeed"), "movespeed=1");
             EXPECT_TRUE(checked("自动移动速度快"));
             EXPECT_FALSE(checked("自动移动速度中"));
         }},
        {"瞬移极速_不适合箱号与录制动画_Ctrl+Q",
         [&] {
             EXPECT_EQ(G().app.settingQuickMove, 1);
             // Instant mode and the box numbers exclude each other, so the lock goes on and off
             // together with the mode.
             EXPECT_EQ(G().play.boxNumbersLocked, 1);
             EXPECT_EQ(settingLine("quickmove"), "quickmove=1");
             EXPECT_TRUE(checked("瞬移极速_不适合箱号与录制动画_Ctrl+Q"));
         }},
        {"瞬移极速_不适合箱号与录制动画_Ctrl+Q",
         [&] {
             EXPECT_EQ(G().app.settingQuickMove, 0);
             EXPECT_EQ(G().play.boxNumbersLocked, 0);
             EXPECT_EQ(settingLine("quickmove"), "quickmove=0");
             EXPECT_FALSE(checked("瞬移极速_不适合箱号与录制动画_Ctrl+Q"));
         }},
        {"开启移动动画",
         [&] {
             EXPECT_EQ(a.settingTrace, 350);
             EXPECT_EQ(settingLine("trace"), "trace=350");
         }},
        {"开启移动动画",
         [&] {
             // Picking the item again does not turn the animation off; that takes the separate
             // item below.
             EXPECT_EQ(a.settingTrace, 350);
             EXPECT_EQ(settingLine("trace"), "trace=350");
         }},
        {"关闭移动动画",
         [&] {
             EXPECT_EQ(a.settingTrace, 1);
             EXPECT_EQ(settingLine("trace"), "trace=1");
         }},
        {"游戏音效驱动_选中开启_F8键",
         [&] {
             // The default settings have the sound on, so the first click turns it off.
             EXPECT_EQ(a.settingSound, 0);
             EXPECT_EQ(settingLine("sound"), "sound=0");
             EXPECT_FALSE(checked("游戏音效驱动_选中开启_F8键"));
         }},
        {"游戏音效驱动_选中开启_F8键",
         [&] {
             EXPECT_EQ(a.settingSound, 1);
             EXPECT_EQ(settingLine("sound"), "sound=1");
         }},
        {"背景音乐播放_选中开启_F8键",
         [&] {
             EXPECT_EQ(pb.musicPlaying, 1);
             EXPECT_EQ(settingLine("music"), "music=1");
             EXPECT_TRUE(checked("背景音乐播放_选中开启_F8键"));
         }},
        {"背景音乐播放_选中开启_F8键",
         [&] {
             EXPECT_EQ(pb.musicPlaying, 0);
             EXPECT_EQ(settingLine("music"), "music=0");
             EXPECT_FALSE(checked("背景音乐播放_选中开启_F8键"));
         }},
        {"载入答案时不执行单步播放_选中连续播放", [&] { EXPECT_FALSE(continuousPlaybackOn()); }},
        {"载入答案时不执行单步播放_选中连续播放", [&] { EXPECT_TRUE(continuousPlaybackOn()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Taken anew for each case, because the earlier clicks have already changed the file.
        const std::string before = dir.read("qvtxz.ski");
        clickMenuItem(c.item);
        c.expect();
        expectPlaybackUntouched(c.item);
        // rfind with position 0 tests for a prefix. It picks out the continuous playback item,
        // whose state lives in the menu mark and must leave the file byte for byte as it was.
        if (std::string(c.item).rfind("载入答案时", 0) == 0) {
            EXPECT_EQ(dir.read("qvtxz.ski"), before) << "not stored";
        }
    }
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(OptionsTest, ChoosingTheCheckedSpeedWritesItsLineAgain) {
    boot();
    // Puts a differing line into the file while the game already runs at the fast speed. A command
    // that skipped the write because nothing changed in memory would leave the 2 standing.
    dir.write("qvtxz.ski", "movespeed=2\r\n");
    cmdSetMoveSpeed(MoveSpeed::Fast);
    EXPECT_EQ(dir.read("qvtxz.ski"), "movespeed=1\r\n");
    dir.write("qvtxz.ski", "movespeed=2\r\n");
    cmdSetMoveSpeed(MoveSpeed::Fast);
    EXPECT_EQ(dir.read("qvtxz.ski"), "movespeed=1\r\n");
}

TEST_F(OptionsTest, SpeedKeysDuringAPlaybackChangeOnlyTheNextOne) {
    boot();
    startFakePlayback();
    QWidget* area = testing_support::mainWindowControl("游戏区");
    ASSERT_NE(area, nullptr);
    testing_support::pressKey(area, Qt::Key_Minus, Qt::NoModifier, 20, "-");
    // From the fast speed the key goes straight to the slow one, 1 to 500, without stopping at
    // 100; the equals key goes back the same way.
    EXPECT_EQ(G().app.settingMoveSpeed, 500);
    EXPECT_TRUE(checked("自动移动速度慢"));
    expectPlaybackUntouched("-");
    testing_support::pressKey(area, Qt::Key_Equal, Qt::NoModifier, 21, "=");
    EXPECT_EQ(G().app.settingMoveSpeed, 1);
    EXPECT_TRUE(checked("自动移动速度快"));
    EXPECT_FALSE(checked("自动移动速度慢"));
    expectPlaybackUntouched("=");
}

TEST_F(OptionsTest, F8FlipsMusicAndSoundEffectsEachOnItsOwn) {
    struct Case {
        bool musicBefore, soundBefore;
    };
    boot();
    QWidget* area = testing_support::mainWindowControl("游戏区");
    ASSERT_NE(area, nullptr);
    // All four starting states, because F8 turns each option round by itself and does not bring
    // them to a common state: music on with sound off becomes music off with sound on.
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(std::to_string(c.musicBefore) + std::to_string(c.soundBefore));
        // The commands are toggles, so one is called only when the mark differs from the wanted
        // start; the state left by the case before may already fit.
        if (checked("背景音乐播放_选中开启_F8键") != c.musicBefore) cmdToggleMusic();
        if (checked("游戏音效驱动_选中开启_F8键") != c.soundBefore) cmdToggleSoundEffects();
        testing_support::pressKey(area, Qt::Key_F8);
        EXPECT_EQ(checked("背景音乐播放_选中开启_F8键"), !c.musicBefore);
        EXPECT_EQ(G().playback.musicPlaying, c.musicBefore ? 0 : 1);
        EXPECT_EQ(settingLine("music"), c.musicBefore ? "music=0" : "music=1");
        EXPECT_EQ(G().app.settingSound, c.soundBefore ? 0 : 1);
        EXPECT_EQ(settingLine("sound"), c.soundBefore ? "sound=0" : "sound=1");
    }
}

TEST_F(OptionsTest, InstantModeIsRefusedInReverseModeAndWhileBoxNumbersShow) {
    boot();
    const std::string before = dir.read("qvtxz.ski");
    // A refusal has to leave all four untouched: the mark, the setting, the lock on the box
    // numbers and the file.
    auto expectUnchanged = [&](const char* why) {
        EXPECT_FALSE(checked("瞬移极速_不适合箱号与录制动画_Ctrl+Q")) << why;
        EXPECT_EQ(G().app.settingQuickMove, 0) << why;
        EXPECT_EQ(G().play.boxNumbersLocked, 0) << why;
        EXPECT_EQ(dir.read("qvtxz.ski"), before) << why;
    };
    G().app.reverseMode = 1;
    clickMenuItem("瞬移极速_不适合箱号与录制动画_Ctrl+Q");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "此功能在逆推状态下被限制");
    EXPECT_EQ(dialogs.titles()[0], "操作冲突");
    EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
    expectUnchanged("reverse mode");

    G().app.reverseMode = 0;
    G().display.boxNumbersOn = 1;
    clickMenuItem("瞬移极速_不适合箱号与录制动画_Ctrl+Q");
    // The dialogs pile up over the whole test, so the second refusal is found at index 1, and the
    // accepted click further down keeps the size at 2.
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.texts()[1], "请关闭箱子号显示功能后,再选择极速移动功能");
    EXPECT_EQ(dialogs.titles()[1], "显示调整");
    EXPECT_EQ(dialogs.boxes[1].icon, ui::Icon::None);
    expectUnchanged("box numbers shown");

    // With both obstacles gone the same click goes through, which shows that the refusals left
    // nothing behind that blocks it.
    G().display.boxNumbersOn = 0;
    clickMenuItem("瞬移极速_不适合箱号与录制动画_Ctrl+Q");
    EXPECT_EQ(G().app.settingQuickMove, 1);
    EXPECT_EQ(G().play.boxNumbersLocked, 1);
    EXPECT_EQ(settingLine("quickmove"), "quickmove=1");
    EXPECT_EQ(dialogs.boxes.size(), 2u);

    // Switching off in reverse mode is refused too and keeps the mark.
    G().app.reverseMode = 1;
    clickMenuItem("瞬移极速_不适合箱号与录制动画_Ctrl+Q");
    EXPECT_TRUE(checked("瞬移极速_不适合箱号与录制动画_Ctrl+Q"));
    EXPECT_EQ(G().app.settingQuickMove, 1);
}

TEST_F(OptionsTest, StoredOptionsApplyAtStartWithoutRewritingTheFile) {
    // 77 is neither of the two values the menu writes for trace, so it shows that the stored
    // number is taken over as it stands.
    const std::string text = "movespeed=3\r\nquickmove=1\r\ntrace=77\r\nmusic=1\r\nsound=0\r\n";
    dir.write("qvtxz.ski", text);
    boot();  // no music files in the run directory
    EXPECT_EQ(G().app.settingMoveSpeed, 500);
    EXPECT_TRUE(checked("自动移动速度慢"));
    EXPECT_FALSE(checked("自动移动速度中"));
    EXPECT_EQ(G().app.settingQuickMove, 1);
    EXPECT_TRUE(checked("瞬移极速_不适合箱号与录制动画_Ctrl+Q"));
    EXPECT_EQ(G().app.settingTrace, 77);
    EXPECT_TRUE(checked("背景音乐播放_选中开启_F8键"));
    // musicPlaying tells that the music is turned on, not that a tune sounds: the folder has no
    // files here and it is 1 all the same.
    EXPECT_EQ(G().playback.musicPlaying, 1);
    EXPECT_EQ(G().app.settingSound, 0);
    EXPECT_FALSE(checked("游戏音效驱动_选中开启_F8键"));
    // Applying the options must not go through the commands that store them, or the file would be
    // written again at each start.
    EXPECT_EQ(dir.read("qvtxz.ski"), text);
    EXPECT_TRUE(dialogs.boxes.empty()) << "missing music stays silent";
    cmdToggleMusic();
    EXPECT_EQ(G().playback.musicPlaying, 0);
    EXPECT_EQ(settingLine("music"), "music=0");
}

TEST_F(OptionsTest, MusicPlaysTheListAndStopsOnTheSecondToggle) {
    // The folder holds number 3 alone, so the list has to cope with gaps at 1 and 2.
    dir.write("music/music3.mid", testing_support::oneNoteMidi());
    boot();
    ASSERT_FALSE(checked("背景音乐播放_选中开启_F8键"));
    cmdToggleMusic();
    EXPECT_TRUE(sound::musicListActive());
    cmdToggleMusic();
    EXPECT_FALSE(sound::musicListActive());
    cmdToggleMusic();
    EXPECT_TRUE(sound::musicListActive()) << "starts over after a stop";
    // The direct call has to end the list just as the toggle does.
    stopBackgroundMusic();
    EXPECT_FALSE(sound::musicListActive());
    EXPECT_TRUE(dialogs.boxes.empty());
}

// A music folder of files that no synthesizer plays (a player's wrong
// downloads) goes round once and rests while the item stays checked; turning
// the music off and on tries the folder again, and a tune put there
// meanwhile plays.
TEST_F(OptionsTest, MusicThatCannotBePlayedRestsUntilTurnedOffAndOnAgain) {
    const std::vector<std::string> bad = testing_support::unplayableMusicFiles();
    // The files are numbered from 1, as the list expects them, while the index runs from 0.
    for (std::size_t i = 0; i < bad.size(); ++i) dir.write("music/music" + std::to_string(i + 1) + ".mid", bad[i]);
    boot();
    cmdToggleMusic();
    // The list comes to rest by itself here, with no toggle, which is why the mark and the
    // settings line still say that the music is on.
    EXPECT_TRUE(waitUntil([] { return !sound::musicListActive(); }, 20000)) << "the music went on round after round";
    EXPECT_TRUE(checked("背景音乐播放_选中开启_F8键"));
    EXPECT_EQ(settingLine("music"), "music=1");
    dir.write("music/music5.mid", testing_support::oneNoteMidi());
    // The item is still checked, so the first call turns the music off and the second starts the
    // list afresh, this time with the good tune in the folder.
    cmdToggleMusic();
    cmdToggleMusic();
    // The track is named with backslashes below the run directory, whatever separators the test
    // used to write the file.
    EXPECT_TRUE(waitUntil([] { return sound::currentMusicTrack() == files::runDir() + "\\music\\music5.mid"; }));
    EXPECT_TRUE(checked("背景音乐播放_选中开启_F8键"));
    EXPECT_TRUE(dialogs.boxes.empty());
    stopBackgroundMusic();
}

// The music plays on in the background: F8 turns it on and is done at once,
// with its settings lines written, while the first tune still loads (a
// synthesizer reading its sound font takes a second and more on a busy
// machine); the game answers its keys meanwhile, and the tune plays once it
// has loaded.
TEST_F(OptionsTest, F8IsDoneAtOnceWhileTheFirstTuneLoads) {
    QWidget* area = bootToGameArea();
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(settingLine("music"), "music=0");
    // Clears the name first, so that the slow track can take the place of the first tune.
    std::filesystem::remove(dir.native() + "/music/music1.mid");
    SlowTrack slow(dir.native() + "/music/music1.mid");
    testing_support::pressKey(area, Qt::Key_F8);
    // Looked at straight after the key: a track already written would mean that the key came back
    // only after the tune had its content.
    EXPECT_FALSE(slow.written()) << "F8 waited for the first tune to load";
    EXPECT_TRUE(checked("背景音乐播放_选中开启_F8键"));
    EXPECT_EQ(settingLine("music"), "music=1");
    // F8 flips the sound effects too, and they were on by default, so this line turns to 0 while
    // the music turns to 1.
    EXPECT_EQ(settingLine("sound"), "sound=0");
    // Waits until the loading has really begun; without it the step below could run before there
    // is anything to be held up by.
    ASSERT_TRUE(waitUntil([&] { return slow.opened(); }));
    testing_support::setBoard("#######/#@  $.#/#######");
    testing_support::pressKey(area, Qt::Key_Right);
    EXPECT_EQ(boardText(), "#######/# @ $.#/#######");
    EXPECT_FALSE(slow.written()) << "the game waited for the first tune to load";
    // A tune counts as the current one only after it has loaded, so there is no name yet.
    EXPECT_EQ(sound::currentMusicTrack(), "");
    slow.release();
    EXPECT_TRUE(waitUntil([] { return sound::currentMusicTrack() == files::runDir() + "\\music\\music1.mid"; }));
    testing_support::pressKey(area, Qt::Key_F8);
    EXPECT_FALSE(sound::musicListActive());
    EXPECT_EQ(settingLine("music"), "music=0");
}

// One tune ends and the next loads while a timed playback runs: the playback
// goes on step by step meanwhile, it does not stop in the middle.
TEST_F(OptionsTest, APlaybackGoesOnWhileTheNextTuneLoads) {
    QWidget* area = bootToGameArea();
    ASSERT_NE(area, nullptr);
    dir.write("music/music1.mid", testing_support::oneNoteMidi());
    std::filesystem::remove(dir.native() + "/music/music2.mid");
    // The first tune is short and real, the second is held back, so the change from one to the
    // other stops in the middle of loading.
    SlowTrack slow(dir.native() + "/music/music2.mid");
    testing_support::setBoard("#######/#@  $.#/#######");
    std::string walk;
    // Each pair goes from column 2 to 3 and back without touching the box at column 5, so the text
    // can be of any length. 10000 steps keep the playback from running out while the first tune
    // ends.
    for (int i = 0; i < 5000; ++i) walk += "rl";
    startPlayback(walk, false, false, 20);
    cmdToggleMusic();
    // The tune's note and the synthesizer's fading of it take seconds.
    ASSERT_TRUE(waitUntil([&] { return slow.opened(); }, 20000)) << "the first tune never ended";
    // Taken while the second tune is loading, so the five steps awaited next fall within the
    // loading and not before it.
    const int at = G().playback.playbackPos;
    EXPECT_TRUE(waitUntil([&] { return G().playback.playbackPos >= at + 5; }, 5000));
    // Checked before the release: had the tune been written by now, the five steps would say
    // nothing about a playback during loading.
    EXPECT_FALSE(slow.written()) << "the playback stood still while the next tune loaded";
    EXPECT_EQ(G().app.playbackActive, 1);
    slow.release();
    EXPECT_TRUE(waitUntil([] { return sound::currentMusicTrack() == files::runDir() + "\\music\\music2.mid"; }));
    stopPlayback();
    stopBackgroundMusic();
}

}  // namespace
