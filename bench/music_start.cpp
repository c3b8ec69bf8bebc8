// Turning the music on: how long the caller (the menu command, F8) is held,
// and how long until the first tune plays, with the General MIDI sound font
// the game hands to FluidSynth and, for comparison, with the font that
// $TOVIK_BENCH_SOUND_FONT names (for instance Debian's largest,
// FluidR3_GM.sf2 of fluid-soundfont-gm). Each round starts from a closed
// audio device, so the sound font is read again as at the first start of the
// music.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/resources.h"
#include "platform/runtime.h"
#include "platform/sound.h"

namespace {

std::string tuneFile() {
    static const std::string path = [] {
        const auto dir = std::filesystem::temp_directory_path() / "tovik-bench-music";
        std::filesystem::create_directories(dir);
        const std::string gamePath = files::fromNative((dir / "music1.mid").string());
        files::writeBytesAtomic(gamePath, res::bytes("music/music1.mid").value_or(""));
        return gamePath;
    }();
    return path;
}

// font: "" for the game's own choice.
void BM_MusicStart(benchmark::State& state, const std::string& font) {
    if (font.empty()) unsetenv("SDL_SOUNDFONTS");
    else setenv("SDL_SOUNDFONTS", font.c_str(), 1);
    const std::string tune = tuneFile();
    double heldMs = 0;
    for (auto _ : state) {
        sound::closeAudio();
        QElapsedTimer clock;
        clock.start();
        sound::playMusicList({tune});
        heldMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
        while (sound::currentMusicTrack() != tune && sound::musicListActive()) rt::pumpFor(1);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        if (sound::currentMusicTrack() != tune) state.SkipWithError("the tune did not play");
        sound::stopMusic();
    }
    sound::closeAudio();
    unsetenv("SDL_SOUNDFONTS");
    state.counters["caller_held_ms"] = heldMs / static_cast<double>(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    rt::start(argc, argv);
    auto add = [](const char* name, const std::string& font) {
        benchmark::RegisterBenchmark(name, BM_MusicStart, font)
            ->UseManualTime()
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
    };
    add("BM_MusicStart/game_font", "");
    if (const char* other = std::getenv("TOVIK_BENCH_SOUND_FONT")) add("BM_MusicStart/other_font", other);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
