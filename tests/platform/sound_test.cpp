#include <SDL2/SDL_hints.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "support/game_fixture.h"
#include "support/input.h"
#include "support/sound_files.h"

namespace {

using testing_support::oneNoteMidi;
using testing_support::OpenWatch;
using testing_support::riffChunk;
using testing_support::riffMidi;
using testing_support::SlowTrack;
using testing_support::waitUntil;
using testing_support::TempRunDir;

class Sound : public ::testing::Test {
protected:
    void TearDown() override { sound::closeAudio(); }
};

TEST_F(Sound, StepSoundIsTheStatedWaveImageAndPlays) {
    auto wav = res::bytes("sounds/step.wav");
    ASSERT_TRUE(wav.has_value());
    ASSERT_EQ(wav->size(), 1962u);
    auto u16 = [&](int at) { return static_cast<unsigned char>((*wav)[at]) | static_cast<unsigned char>((*wav)[at + 1]) << 8; };
    EXPECT_EQ(wav->substr(0, 4), "RIFF");
    EXPECT_EQ(wav->substr(8, 4), "WAVE");
    EXPECT_EQ(u16(20), 1) << "PCM";
    EXPECT_EQ(u16(22), 1) << "mono";
    EXPECT_EQ(u16(24), 11025);
    EXPECT_EQ(u16(34), 8) << "bits per sample";
    EXPECT_TRUE(sound::playWav(*wav));
    EXPECT_TRUE(sound::playWav(*wav)) << "a second play over the first";
}

// The game starts loading the libraries while its window is being made; the
// first sound may come while they still load, or after.
TEST_F(Sound, LibrariesLoadedAheadServeTheFirstSound) {
    sound::preloadLibraries();
    sound::preloadLibraries();  // only the first call starts anything
    auto wav = res::bytes("sounds/step.wav");
    ASSERT_TRUE(wav.has_value());
    EXPECT_TRUE(sound::playWav(*wav));
    EXPECT_FALSE(sound::driverName().empty());
    sound::preloadLibraries();
    EXPECT_TRUE(sound::playWav(*wav));
}

TEST_F(Sound, BrokenOrMissingSoundsStaySilent) {
    EXPECT_FALSE(sound::playWav(""));
    EXPECT_FALSE(sound::playWav("RIFF\x10\0\0\0WAVEjunk"));
    sound::playMusicList({"\\no\\such\\music1.mid", "\\no\\such\\music2.mid"});
    EXPECT_TRUE(waitUntil([] { return !sound::musicListActive(); })) << "a list with nothing playable ends";
    EXPECT_EQ(sound::currentMusicTrack(), "");
    sound::stopMusic();
    sound::stopMusic();
}

TEST_F(Sound, WithoutAnAudioDeviceTheSilentDriverTakesOver) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    sound::closeAudio();
    auto wav = res::bytes("sounds/step.wav");
    EXPECT_TRUE(sound::playWav(*wav));
    EXPECT_EQ(sound::driverName(), "dummy");
    if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}

// SDL keeps its hints in a list that it reads without a lock: the window's
// thread reads it as it checks a sound asked for while the device opens,
// and as it loads one. Every change to the hints is made on the window's
// thread while the device's thread has no job, whichever way the device
// opens: with the player's driver, with the silent one in place of a driver
// that starts but opens no device or of one that does not start, and with
// the player's again after those. Each opens twice.
TEST_F(Sound, SdlHintsChangeOnlyOnTheWindowsThreadWhileTheDeviceThreadHasNoJob) {
    TempRunDir dir;
    const auto wav = res::bytes("sounds/step.wav");
    ASSERT_TRUE(wav.has_value());
    std::mutex m;
    std::vector<sound::HintChange> changes;
    sound::watchHintChanges([&](const sound::HintChange& c) {
        std::lock_guard<std::mutex> lock(m);
        changes.push_back(c);
    });
    const struct {
        const char* name;
        const char* driver;
        std::string diskFile;
        const char* opened;
    } cases[] = {
        {"the player's driver", "dummy", "", "dummy"},
        {"a driver that opens no device", "disk", "/nonexistent/folder/heard.raw", "dummy"},
        {"a driver that does not start", "no-such-driver", "", "dummy"},
        {"the player's driver after those", "disk", dir.native() + "/heard.raw", "disk"},
    };
    for (const auto& c : cases) {
        testing_support::AudioDriverSetting setting(c.driver, c.diskFile);
        for (int open = 1; open <= 2; ++open) {
            EXPECT_TRUE(sound::playWav(*wav)) << c.name << ", open " << open;
            EXPECT_EQ(sound::driverName(), c.opened) << c.name << ", open " << open;
            sound::closeAudio();
        }
    }
    sound::watchHintChanges({});
    std::lock_guard<std::mutex> lock(m);
    for (const sound::HintChange& c : changes) {
        EXPECT_EQ(c.thread, std::this_thread::get_id()) << c.hint << " changed on another thread";
        EXPECT_FALSE(c.deviceBusy) << c.hint << " changed while the device's thread had a job";
    }
}

// A session bus that takes a client's connection and never answers: SDL's
// first open waits on it, on the device's thread, until it is let go.
class SilentBus {
public:
    explicit SilentBus(const std::string& socketPath) : path_(socketPath) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, path_.c_str(), sizeof a.sun_path - 1);
        if (fd_ >= 0 && (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 4) != 0)) letGo();
    }
    ~SilentBus() { letGo(); }
    SilentBus(const SilentBus&) = delete;
    SilentBus& operator=(const SilentBus&) = delete;
    std::string address() const { return "unix:path=" + path_; }
    // Whether a client waits to be taken, within ms.
    bool clientWaits(int ms) const {
        pollfd p{fd_, POLLIN, 0};
        return fd_ >= 0 && ::poll(&p, 1, ms) == 1;
    }
    // Every client's connection fails.
    void letGo() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    std::string path_;
    int fd_ = -1;
};

// The first open of the process, held on the session bus before SDL brings
// up its event subsystem (whose watches of these hints add them to SDL's
// hint list): the hints are in the list already, listed on the window's
// thread. What is amiss, "" when nothing is.
std::string firstOpenWhileTheBusHangs() {
    TempRunDir dir;
    SilentBus bus(dir.native() + "/bus");
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    const auto wav = res::bytes("sounds/step.wav");
    if (!wav || !sound::playWav(*wav)) return "the sound was refused";
    std::string fault;
    if (!bus.clientWaits(10000)) fault = "the device's thread did not reach the bus; ";
    // SDL_ResetHint tells whether a hint is in the list (it empties the
    // value these have not got).
    void* sdl = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    const auto reset = sdl ? reinterpret_cast<decltype(&::SDL_ResetHint)>(::dlsym(sdl, "SDL_ResetHint")) : nullptr;
    if (!reset) fault += "SDL is not loaded; ";
    for (const char* name : {SDL_HINT_AUTO_UPDATE_JOYSTICKS, SDL_HINT_AUTO_UPDATE_SENSORS, SDL_HINT_EVENT_LOGGING,
                             SDL_HINT_POLL_SENTINEL})
        if (reset && !reset(name)) fault += std::string(name) + " was not listed before the device's thread opened; ";
    bus.letGo();
    if (sound::driverName() != "dummy") fault += "the silent driver did not open; ";
    sound::closeAudio();
    if (sdl) ::dlclose(sdl);
    return fault;
}

[[noreturn]] void exitWithFirstOpenFaults() {
    const std::string fault = firstOpenWhileTheBusHangs();
    std::fputs(fault.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(fault.empty() ? 0 : 1);
}

// SDL's state is the process's: the first open is made in a process of its own.
TEST(SoundFirstOpen, SdlListsTheHintsItsEventsWatchBeforeTheDeviceThreadOpens) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitWithFirstOpenFaults(), ::testing::ExitedWithCode(0), "");
}

TEST_F(Sound, MidiListPlaysSkippingMissingFilesUntilStopped) {
    testing_support::TempRunDir dir;
    dir.write("music2.mid", testing_support::oneNoteMidi());
    sound::playMusicList({dir.gamePath("music1.mid"), dir.gamePath("music2.mid"), dir.gamePath("music3.mid")});
    EXPECT_TRUE(sound::musicListActive());
    EXPECT_TRUE(waitUntil([&] { return sound::currentMusicTrack() == dir.gamePath("music2.mid"); }))
        << "the General MIDI soundfont makes the file playable";
    sound::playMusicList({dir.gamePath("music2.mid")});
    EXPECT_TRUE(sound::musicListActive()) << "a new list replaces the playing one";
    sound::stopMusic();
    EXPECT_FALSE(sound::musicListActive());
    // The stopped track stays loaded a moment for the next one to share its
    // instruments: starting again, and closing the device while it rests,
    // must both hold.
    sound::playMusicList({dir.gamePath("music2.mid")});
    EXPECT_TRUE(sound::musicListActive()) << "a list started again right after a stop";
    EXPECT_TRUE(waitUntil([&] { return sound::currentMusicTrack() == dir.gamePath("music2.mid"); }));
    sound::stopMusic();
    sound::closeAudio();
    sound::playMusicList({dir.gamePath("music2.mid")});
    EXPECT_TRUE(sound::musicListActive()) << "a list started after the device was closed with a track resting";
    EXPECT_TRUE(waitUntil([&] { return sound::currentMusicTrack() == dir.gamePath("music2.mid"); }));
    sound::stopMusic();
    EXPECT_EQ(sound::currentMusicTrack(), "");
}

// A list none of whose files plays (a player's wrong downloads named as the
// tunes) goes round once and rests: after that it uses no processor time,
// opens no file and writes no message, for as long as it is left on.
TEST_F(Sound, AListOfFilesThatCannotBePlayedRestsAfterOneRound) {
    TempRunDir dir;
    const std::vector<std::string> bad = testing_support::unplayableMusicFiles();
    std::vector<std::string> names, list;
    for (std::size_t i = 0; i < bad.size(); ++i) {
        names.push_back("music" + std::to_string(i + 1) + ".mid");
        dir.write("music/" + names[i], bad[i]);
        list.push_back(dir.gamePath("music/" + names[i]));
    }
    OpenWatch watch(dir.native() + "/music");
    sound::playMusicList(list);
    EXPECT_TRUE(waitUntil([] { return !sound::musicListActive(); }, 20000)) << "the list went on round after round";
    for (const std::string& name : names) EXPECT_EQ(watch.opens(name), 1) << name;
    const int opened = watch.allOpens();
    std::string errors;
    double used = 0;
    {
        testing_support::CapturedErrors captured(dir.native() + "/errors.txt");
        const double before = testing_support::processorSeconds();
        testing_support::idleFor(3000);
        used = testing_support::processorSeconds() - before;
        errors = captured.text();
    }
    EXPECT_LT(used, 0.6) << "seconds of processor time in three seconds at rest";
    EXPECT_EQ(watch.allOpens(), opened) << "files opened at rest";
    EXPECT_EQ(errors, "") << "messages written at rest";
    EXPECT_EQ(sound::currentMusicTrack(), "");
}

// A MIDI file kept in RIFF, as Windows keeps MIDI under the name .mid, plays
// as the MIDI file inside: it is heard (what the audio output receives)
// among files that cannot be played.
TEST_F(Sound, AMidiFileKeptInRiffIsHeardAmongFilesThatCannotBePlayed) {
    const std::string tune = oneNoteMidi();
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"its data chunk alone", riffMidi(riffChunk("data", tune))},
        {"after a list of odd size, before a display chunk",
         riffMidi(riffChunk("LIST", "INFO" + riffChunk("INAM", "a tune")) + riffChunk("data", tune) +
                  riffChunk("DISP", std::string("\1\0\0\0tune", 8)))},
        {"with sizes past the end of the file", riffMidi(riffChunk("data", tune, 0x7FFFFFF0u), 0xFFFFFFF0u)},
    };
    for (const auto& c : cases) {
        TempRunDir dir;
        testing_support::CapturedAudio audio(dir.native() + "/heard.raw");
        dir.write("page.mid", testing_support::unplayableMusicFiles()[0]);
        dir.write("tune.mid", c.bytes);
        dir.write("junk.mid", testing_support::unplayableMusicFiles()[3]);
        sound::playMusicList({dir.gamePath("page.mid"), dir.gamePath("tune.mid"), dir.gamePath("junk.mid")});
        ASSERT_EQ(sound::driverName(), "disk");
        EXPECT_TRUE(waitUntil([&] { return audio.heard(); }, 15000)) << c.name;
        EXPECT_TRUE(sound::musicListActive()) << c.name;
        sound::stopMusic();
    }
}

// A list with a tune among files that cannot be played goes on past them
// and plays the tune again, round after round.
TEST_F(Sound, ATuneAmongFilesThatCannotBePlayedKeepsRepeating) {
    TempRunDir dir;
    const std::vector<std::string> bad = testing_support::unplayableMusicFiles();
    dir.write("page.mid", bad[0]);
    dir.write("tune.mid", oneNoteMidi());
    dir.write("wave.mid", bad[4]);
    dir.write("cut.mid", bad[6]);
    OpenWatch watch(dir.native());
    const std::string tune = dir.gamePath("tune.mid");
    sound::playMusicList({dir.gamePath("page.mid"), tune, dir.gamePath("wave.mid"), dir.gamePath("cut.mid")});
    // The tune's note and the synthesizer's fading of it take seconds.
    EXPECT_TRUE(waitUntil([&] { return watch.opens("tune.mid") == 2 && sound::currentMusicTrack() == tune; }, 30000));
    EXPECT_TRUE(sound::musicListActive());
    // The second round has begun with the first file.
    EXPECT_EQ(watch.opens("page.mid"), 2);
    EXPECT_EQ(watch.opens("wave.mid"), 1);
    EXPECT_EQ(watch.opens("cut.mid"), 1);
}

// A music file is a regular file: a named pipe that nobody writes, a
// terminal that never ends a line, a folder are refused before a byte is
// read, at once, and the next track plays.
TEST_F(Sound, APipeATerminalOrAFolderInTheListIsRefusedAtOnce) {
    TempRunDir dir;
    dir.write("good.mid", oneNoteMidi());
    const std::string good = dir.gamePath("good.mid");
    const std::string pipe = dir.native() + "/pipe.mid";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((dir.native() + "/folder.mid").c_str(), 0700), 0);
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const struct {
        const char* name;
        std::string gamePath;
    } cases[] = {
        {"a named pipe", dir.gamePath("pipe.mid")},
        {"a terminal", files::fromNative(::ptsname(terminal))},
        {"a folder", dir.gamePath("folder.mid")},
    };
    for (const auto& c : cases) {
        sound::playMusicList({c.gamePath, good});
        EXPECT_TRUE(waitUntil([&] { return sound::currentMusicTrack() == good; })) << c.name;
        sound::stopMusic();
    }
    // No reader was left on the pipe, waiting for a writer.
    const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    const int why = errno;
    EXPECT_LT(writer, 0) << "a reader waits on the pipe";
    if (writer >= 0) ::close(writer);
    else EXPECT_EQ(why, ENXIO);
    ::close(terminal);
}

// A track loads while the window goes on: a synthesizer reading its sound
// font takes a second and more on a busy machine. The list starts at once,
// its track plays when it has loaded; a list stopped or replaced meanwhile
// never plays the track it was loading.
TEST_F(Sound, AListStartsWithoutWaitingForItsFirstTrackToLoad) {
    TempRunDir dir;
    dir.write("good.mid", testing_support::oneNoteMidi());
    const std::string good = dir.gamePath("good.mid");
    {
        SlowTrack slow(dir.native() + "/slow.mid");
        sound::playMusicList({dir.gamePath("slow.mid")});
        EXPECT_FALSE(slow.written()) << "the list waited for its first track to load";
        EXPECT_TRUE(sound::musicListActive());
        ASSERT_TRUE(waitUntil([&] { return slow.opened(); }));
        testing_support::waitMs(100);
        EXPECT_FALSE(slow.written()) << "the window waited for the track to load";
        EXPECT_EQ(sound::currentMusicTrack(), "") << "playing before it has loaded";
        slow.release();
        EXPECT_TRUE(waitUntil([&] { return sound::currentMusicTrack() == dir.gamePath("slow.mid"); }));
    }
    {
        SlowTrack slow(dir.native() + "/slow.mid");
        sound::playMusicList({dir.gamePath("slow.mid"), good});
        ASSERT_TRUE(waitUntil([&] { return slow.opened(); }));
        sound::stopMusic();
        slow.release();
        ASSERT_TRUE(waitUntil([&] { return slow.written(); }));
        testing_support::waitMs(300);
        EXPECT_EQ(sound::currentMusicTrack(), "") << "a stopped list played the track it was loading";
        EXPECT_FALSE(sound::musicListActive());
    }
    {
        SlowTrack slow(dir.native() + "/slow.mid");
        sound::playMusicList({dir.gamePath("slow.mid")});
        ASSERT_TRUE(waitUntil([&] { return slow.opened(); }));
        sound::playMusicList({good});
        slow.release();
        EXPECT_TRUE(waitUntil([&] { return sound::currentMusicTrack() == good; }))
            << "the replaced list's track took the new list's place";
        testing_support::waitMs(100);
        EXPECT_EQ(sound::currentMusicTrack(), good);
    }
}

// A track whose file never comes (a stalled network share; here a file whose
// open waits for the test's lease until the test lets go) holds nothing up:
// not the end of the game, nor a list started in its place. It never plays
// afterwards.
TEST_F(Sound, ATrackWhoseFileReadBlocksHoldsUpNeitherTheEndNorTheNextList) {
    using clock = std::chrono::steady_clock;
    TempRunDir dir;
    dir.write("good.mid", testing_support::oneNoteMidi());
    const std::string good = dir.gamePath("good.mid");
    const std::string stalled = dir.gamePath("stalled.mid");
    {
        SlowTrack slow(dir.native() + "/stalled.mid", 60000);
        sound::playMusicList({stalled});
        ASSERT_TRUE(waitUntil([&] { return slow.opened(); }));
        const auto start = clock::now();
        sound::closeAudio();
        EXPECT_LT(clock::now() - start, std::chrono::seconds(5)) << "the end waited for the track's file";
        EXPECT_FALSE(slow.written());
        EXPECT_FALSE(sound::musicListActive());
        // The device opens again for the next list while the read still hangs.
        sound::playMusicList({good});
        EXPECT_TRUE(waitUntil([&] { return sound::currentMusicTrack() == good; }));
        slow.release();
        ASSERT_TRUE(waitUntil([&] { return slow.written(); }));
        testing_support::waitMs(200);
        EXPECT_EQ(sound::currentMusicTrack(), good);
    }
    {
        // The replaced list's next track stalls too: it is not tried.
        SlowTrack slow(dir.native() + "/stalled.mid", 60000);
        SlowTrack slow2(dir.native() + "/stalled2.mid", 60000);
        sound::playMusicList({stalled, dir.gamePath("stalled2.mid")});
        ASSERT_TRUE(waitUntil([&] { return slow.opened(); }));
        sound::playMusicList({good});
        EXPECT_TRUE(waitUntil([&] { return sound::currentMusicTrack() == good; }, 5000))
            << "the new list waited for the old one's track";
        EXPECT_FALSE(slow.written());
        EXPECT_FALSE(slow2.opened()) << "a track of the replaced list was tried";
        sound::stopMusic();
        slow.release();
        ASSERT_TRUE(waitUntil([&] { return slow.written(); }));
        testing_support::waitMs(200);
        EXPECT_EQ(sound::currentMusicTrack(), "") << "the abandoned track played";
    }
}

}  // namespace
