#include "platform/sound.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <QFileInfo>
#include <QTimer>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/files.h"
#include "platform/lazy_library.h"

namespace sound {
namespace {

// SDL_mixer and SDL, loaded by the first sound: linked, they and the forty
// libraries they bring were loaded before the game could start. (Loading
// them on a thread of their own from the start was tried: the toolkit's own
// plug-ins then waited for the dynamic loader, and the start took longer.
// The game starts that thread once its window is made, while the solution
// database's key is worked out, when no plug-in is loading: see
// preloadLibraries.)
#define SDL_FUNCTIONS(X) X(Mix_CloseAudio) X(Mix_FreeChunk) X(Mix_FreeMusic) X(Mix_HaltChannel) X(Mix_HaltMusic) X(Mix_Init) X(Mix_LoadMUS) X(Mix_LoadWAV_RW) X(Mix_OpenAudio) X(Mix_PlayChannel) X(Mix_PlayMusic) X(Mix_PlayingMusic) X(Mix_Quit) X(Mix_SetSoundFonts) X(SDL_GetCurrentAudioDriver) X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_RWFromConstMem) X(SDL_ResetHint) X(SDL_SetHint) X(SDL_SetHintWithPriority) X(SDL_getenv)

struct Sdl {
    SDL_FUNCTIONS(LAZY_LIBRARY_FIELD)
};

struct Loading {
    std::once_flag once;
    const Sdl* library = nullptr;
};

Loading& loading() {
    static Loading l;
    return l;
}

void loadLibrary() {
    std::call_once(loading().once, [] {
        static Sdl table;
        if (lazylib::load("libSDL2_mixer-2.0.so.0", {SDL_FUNCTIONS(LAZY_LIBRARY_SLOT)})) loading().library = &table;
    });
}

// The thread that loads them ahead of the first sound; the program's end
// waits for it, never leaving a library half loaded.
struct Preload {
    std::thread thread;
    ~Preload() {
        if (thread.joinable()) thread.join();
    }
};

// The libraries; null when they cannot be loaded (no sound then).
const Sdl* sdlLibrary() {
    loadLibrary();
    return loading().library;
}

}  // namespace

void preloadLibraries() {
    static Preload preload;
    static std::once_flag started;
    std::call_once(started, [] { preload.thread = std::thread(loadLibrary); });
}

namespace {

// Only reached after sdlLibrary() answered.
const Sdl& sdl() { return *loading().library; }


enum class Audio { Closed, Open, Unavailable };

struct Service {
    Audio audio = Audio::Closed;
    std::map<std::string, Mix_Chunk*> chunks;  // by content: sounds are small and few
    std::vector<std::string> playlist;
    std::size_t next = 0;
    Mix_Music* music = nullptr;
    // The last music stopped, kept loaded for a moment: a track loaded
    // meanwhile shares its instruments, so that a MIDI list does not read
    // the General MIDI soundfont (over a hundred megabytes) again at each
    // track, nor when the list is started again at once.
    Mix_Music* resting = nullptr;
    std::unique_ptr<QTimer> restingRelease;
    std::unique_ptr<QTimer> musicPoll;
};

constexpr int kRestingMs = 3000;

Service& svc() {
    static Service s;
    return s;
}

bool openDevice() {
    // The program handles SIGTERM and SIGINT itself (platform/runtime); SDL's
    // own handlers would only queue a quit event that nothing reads.
    sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (sdl().Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
    sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

// MIDI needs instruments: the General MIDI soundfont of the system, unless
// the user named fonts of their own in SDL_SOUNDFONTS.
void useGeneralMidiFont() {
    static const char* const kFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    const char* own = sdl().SDL_getenv("SDL_SOUNDFONTS");
    if ((own == nullptr || *own == '\0') && QFileInfo::exists(QString::fromUtf8(kFont))) sdl().Mix_SetSoundFonts(kFont);
}

// Opens the audio output on first use; without a device the dummy driver
// takes the sounds, so that playing never fails louder than silence.
bool ensureOpen() {
    Service& s = svc();
    if (s.audio == Audio::Open) return true;
    if (s.audio == Audio::Unavailable) return false;
    if (!sdlLibrary()) {
        s.audio = Audio::Unavailable;
        return false;
    }
    bool ok = openDevice();
    if (!ok) {
        sdl().SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        ok = openDevice();
    }
    if (ok) {
        useGeneralMidiFont();
        sdl().Mix_Init(MIX_INIT_MID);
    }
    s.audio = ok ? Audio::Open : Audio::Unavailable;
    return ok;
}

void releaseResting() {
    Service& s = svc();
    if (s.resting) {
        sdl().Mix_FreeMusic(s.resting);
        s.resting = nullptr;
    }
    if (s.restingRelease) s.restingRelease->stop();
}

// Halts the music; it rests until the next track is loaded or for a moment.
void freeMusic() {
    Service& s = svc();
    if (!s.music) return;
    sdl().Mix_HaltMusic();
    releaseResting();
    s.resting = s.music;
    s.music = nullptr;
    if (!s.restingRelease) {
        s.restingRelease = std::make_unique<QTimer>();
        s.restingRelease->setSingleShot(true);
        QObject::connect(s.restingRelease.get(), &QTimer::timeout, [] { releaseResting(); });
    }
    s.restingRelease->start(kRestingMs);
}

// Starts the next playable file of the list; after a whole round of files
// that cannot be played the list ends instead of spinning.
void startNextTrack() {
    Service& s = svc();
    freeMusic();
    for (std::size_t tried = 0; tried < s.playlist.size(); ++tried) {
        const std::string& path = s.playlist[s.next];
        s.next = (s.next + 1) % s.playlist.size();
        std::string native = files::toNative(path);
        s.music = sdl().Mix_LoadMUS(native.c_str());
        if (s.music && sdl().Mix_PlayMusic(s.music, 1) == 0) {
            releaseResting();
            return;
        }
        freeMusic();
    }
    s.playlist.clear();
    if (s.musicPoll) s.musicPoll->stop();
}

}  // namespace

bool playWav(const std::string& wavBytes) {
    if (wavBytes.empty() || !ensureOpen()) return false;
    Service& s = svc();
    auto it = s.chunks.find(wavBytes);
    if (it == s.chunks.end()) {
        SDL_RWops* rw = sdl().SDL_RWFromConstMem(wavBytes.data(), static_cast<int>(wavBytes.size()));
        Mix_Chunk* chunk = rw ? sdl().Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) return false;
        it = s.chunks.emplace(wavBytes, chunk).first;
    }
    return sdl().Mix_PlayChannel(-1, it->second, 0) >= 0;
}

void playMusicList(const std::vector<std::string>& gamePaths) {
    stopMusic();
    if (gamePaths.empty() || !ensureOpen()) return;
    Service& s = svc();
    s.playlist = gamePaths;
    s.next = 0;
    // The finished-hook of the mixer runs on the audio thread, where the mixer
    // may not be called: the next track is started from the UI thread instead.
    if (!s.musicPoll) {
        s.musicPoll = std::make_unique<QTimer>();
        QObject::connect(s.musicPoll.get(), &QTimer::timeout, [] {
            if (!svc().playlist.empty() && !sdl().Mix_PlayingMusic()) startNextTrack();
        });
    }
    s.musicPoll->start(250);
    startNextTrack();
}

void stopMusic() {
    Service& s = svc();
    s.playlist.clear();
    if (s.musicPoll) s.musicPoll->stop();
    if (s.audio == Audio::Open) freeMusic();
}

bool musicListActive() { return !svc().playlist.empty(); }

void closeAudio() {
    Service& s = svc();
    stopMusic();
    s.musicPoll.reset();
    if (s.audio == Audio::Open) releaseResting();
    s.restingRelease.reset();
    if (s.audio == Audio::Open) {
        sdl().Mix_HaltChannel(-1);
        for (auto& [bytes, chunk] : s.chunks) sdl().Mix_FreeChunk(chunk);
        sdl().Mix_CloseAudio();
        sdl().Mix_Quit();
        sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    s.chunks.clear();
    s.audio = Audio::Closed;
    if (loading().library) sdl().SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

std::string driverName() {
    if (svc().audio != Audio::Open) return "";
    const char* d = sdl().SDL_GetCurrentAudioDriver();
    return d ? d : "";
}

}  // namespace sound
