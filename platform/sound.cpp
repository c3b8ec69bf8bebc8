#include "platform/sound.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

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
#define SDL_FUNCTIONS(X) X(Mix_CloseAudio) X(Mix_FreeChunk) X(Mix_FreeMusic) X(Mix_HaltChannel) X(Mix_HookMusicFinished) X(Mix_HaltMusic) X(Mix_Init) X(Mix_LoadMUSType_RW) X(Mix_LoadWAV_RW) X(Mix_OpenAudio) X(Mix_PlayChannel) X(Mix_PlayMusic) X(Mix_PlayingMusic) X(Mix_QuerySpec) X(Mix_Quit) X(Mix_SetPostMix) X(Mix_SetSoundFonts) X(SDL_AddHintCallback) X(SDL_AudioInit) X(SDL_DelHintCallback) X(SDL_FreeWAV) X(SDL_GetAudioDriver) X(SDL_GetCurrentAudioDriver) X(SDL_GetNumAudioDrivers) X(SDL_InitSubSystem) X(SDL_LoadWAV_RW) X(SDL_QuitSubSystem) X(SDL_RWFromConstMem) X(SDL_SetHint) X(SDL_SetHintWithPriority) X(SDL_TLSCleanup) X(SDL_getenv)

struct Sdl {
    SDL_FUNCTIONS(LAZY_LIBRARY_FIELD)
};

void noteHintChange(const char* name);

// A function of the table that changes SDL's hints: the table holds a
// stand-in that tells the tests' watcher (watchHintChanges) before the call.
template <auto Field>
struct HintWriter;
template <typename R, typename... A, R (*Sdl::*Field)(const char*, A...)>
struct HintWriter<Field> {
    static inline R (*real)(const char*, A...) = nullptr;
    static R call(const char* name, A... rest) {
        noteHintChange(name);
        return real(name, rest...);
    }
    static void install(Sdl& table) { real = std::exchange(table.*Field, call); }
};

// Every function of the table that writes SDL's hint list.
void watchHintWriters(Sdl& table) {
    HintWriter<&Sdl::SDL_SetHint>::install(table);
    HintWriter<&Sdl::SDL_SetHintWithPriority>::install(table);
    HintWriter<&Sdl::SDL_AddHintCallback>::install(table);
    HintWriter<&Sdl::SDL_DelHintCallback>::install(table);
}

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
        if (!lazylib::load("libSDL2_mixer-2.0.so.0", {SDL_FUNCTIONS(LAZY_LIBRARY_SLOT)})) return;
        watchHintWriters(table);
        loading().library = &table;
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


// Opening: the device's thread is at it (see Device).
enum class Audio { Closed, Opening, Open, Unavailable };

// A track and the bytes it plays from, which live as long as it.
struct Track {
    Mix_Music* music = nullptr;
    std::shared_ptr<const std::string> bytes;
};

void freeTrack(Track& t) {
    if (t.music) sdl().Mix_FreeMusic(t.music);
    t = {};
}

// No tune of the game comes near this; a file past it (or a pipe that never
// ends) is no track.
constexpr std::size_t kMaxTrackBytes = 64u << 20;

// One file read whole on a thread of its own. A read can block for as long
// as the file wants: a stalled network share, a named pipe nobody writes. A
// read abandoned meanwhile is left to end by itself, holding nothing but
// this state, so that nobody waits for it: neither a list stopped or
// replaced, nor the end of the game.
class FileRead {
public:
    static std::shared_ptr<FileRead> start(const std::string& nativePath) {
        auto read = std::make_shared<FileRead>();
        std::thread([read, nativePath] { read->finish(readWhole(nativePath)); }).detach();
        return read;
    }
    // The bytes once read; nullopt when the file cannot be read, or when the
    // read was abandoned first.
    std::optional<std::string> wait() {
        std::unique_lock<std::mutex> lock(m_);
        done_.wait(lock, [this] { return finished_ || abandoned_; });
        if (abandoned_) return std::nullopt;
        return std::move(bytes_);
    }
    void abandon() {
        std::lock_guard<std::mutex> lock(m_);
        abandoned_ = true;
        done_.notify_all();
    }

private:
    // A music file is a regular file: a named pipe, a device or a folder is
    // refused before a byte is read, and at once (files::openRegularNative).
    // The size is checked before the read.
    static int openRegular(const std::string& nativePath) {
        const int fd = files::openRegularNative(nativePath, O_RDONLY);
        struct stat st {};
        if (fd >= 0 && (::fstat(fd, &st) != 0 || st.st_size < 0 ||
                        static_cast<std::uintmax_t>(st.st_size) > kMaxTrackBytes)) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    static std::optional<std::string> readWhole(const std::string& nativePath) {
        const int fd = openRegular(nativePath);
        if (fd < 0) return std::nullopt;
        std::string bytes;
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || bytes.size() + static_cast<std::size_t>(n) > kMaxTrackBytes) {
                ::close(fd);
                if (n == 0) return bytes;
                return std::nullopt;
            }
            bytes.append(buf, static_cast<std::size_t>(n));
        }
    }
    void finish(std::optional<std::string> bytes) {
        std::lock_guard<std::mutex> lock(m_);
        bytes_ = std::move(bytes);
        finished_ = true;
        done_.notify_all();
    }
    std::mutex m_;
    std::condition_variable done_;
    bool finished_ = false, abandoned_ = false;
    std::optional<std::string> bytes_;
};

// The kind of music the file's name says, as the mixer's own file loader
// reads it; the rest is told by its first bytes.
Mix_MusicType musicTypeOf(const std::string& nativePath) {
    const QString ext = QFileInfo(QString::fromStdString(nativePath)).suffix().toUpper();
    static const std::map<QString, Mix_MusicType> kTypes = {
        {"MID", MUS_MID},  {"MIDI", MUS_MID}, {"KAR", MUS_MID},  {"WAV", MUS_WAV}, {"OGG", MUS_OGG}, {"OPUS", MUS_OPUS},
        {"FLAC", MUS_FLAC}, {"MPG", MUS_MP3}, {"MPEG", MUS_MP3}, {"MP3", MUS_MP3}, {"MAD", MUS_MP3},
    };
    const auto it = kTypes.find(ext);
    return it == kTypes.end() ? MUS_NONE : it->second;
}

// A standard MIDI file kept in RIFF, as Windows keeps MIDI ("RMID" files,
// often named .mid): the MIDI file is the body of its "data" chunk. Every
// size is bounded by the bytes there, so a chunk that claims more ends
// where the file ends. Nothing when the bytes are no RIFF MIDI; "" when they
// hold no data chunk.
std::optional<std::string> midiInRiff(std::string_view bytes) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "RMID") return std::nullopt;
    const auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return v;
    };
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::size_t body = at + 8;
        const std::size_t size = std::min<std::size_t>(u32(at + 4), bytes.size() - body);
        if (bytes.substr(at, 4) == "data") return std::string(bytes.substr(body, size));
        at = body + size + (size & 1);  // chunks are padded to an even size
    }
    return std::string();
}

// What the loader is asked: the first track that loads of `count` tracks of
// the list, from index `from` on, round the end.
struct TrackLoad {
    std::uint64_t list = 0;            // the list it is for (Service::list)
    std::vector<std::string> natives;  // the list's files
    std::size_t from = 0, count = 0;
};
struct LoadedTrack {
    std::uint64_t list = 0;
    std::size_t count = 0;  // as asked
    Track track;            // no music: none of them loads
    std::size_t index = 0;  // the track loaded
    std::size_t tried = 0;  // files tried, that one included
};

// The tracks load on a thread of their own, one at a time. Loading a MIDI
// track builds a synthesizer and reads the sound font: a second and more on
// a busy machine, which on the user-interface thread held the whole game at
// the start of the music and at every change of track. The user-interface
// thread starts what it loaded (the mixer plays on its own audio thread).
// The track's file is read first, on a thread that is left behind when the
// load is no longer wanted (FileRead).
class TrackLoader {
public:
    ~TrackLoader() { stop(); }
    // Replaces a load that has not begun; `loaded` is queued to the
    // receiver's thread once the load is done.
    void ask(TrackLoad load, QObject* receiver, std::function<void()> loaded) {
        std::lock_guard<std::mutex> lock(m_);
        waiting_ = std::move(load);
        if (!thread_.joinable()) {
            quit_ = false;
            thread_ = std::thread([this, receiver, loaded = std::move(loaded)] { run(receiver, loaded); });
        }
        wake_.notify_one();
    }
    // Forgets a load that has not begun, and gives up the one under way: its
    // file read is abandoned and no further file of its list is tried.
    void cancel() {
        std::lock_guard<std::mutex> lock(m_);
        waiting_.reset();
        abandonRead();
    }
    std::vector<LoadedTrack> takeLoaded() {
        std::lock_guard<std::mutex> lock(m_);
        return std::exchange(loaded_, {});
    }
    // Ends the thread, without waiting for a file read under way; a load
    // in the mixer (a synthesizer reading its sound font) ends first. What
    // it loaded and nobody took is freed.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(m_);
            quit_ = true;
            waiting_.reset();
            abandonRead();
            wake_.notify_one();
        }
        if (thread_.joinable()) thread_.join();
        for (LoadedTrack& t : takeLoaded()) freeTrack(t.track);
    }

private:
    // Under m_: the load under way is no longer wanted.
    void abandonRead() {
        if (reading_) reading_->abandon();
        reading_.reset();
        ++abandoned_;
    }
    // Whether the load begun when abandoned_ was `load` is still wanted.
    bool wanted(std::uint64_t load) {
        std::lock_guard<std::mutex> lock(m_);
        return !quit_ && abandoned_ == load;
    }
    // The file's bytes; nullopt when it cannot be read, or when the load is
    // given up first.
    std::optional<std::string> readFile(std::uint64_t load, const std::string& nativePath) {
        std::shared_ptr<FileRead> read = FileRead::start(nativePath);
        {
            std::lock_guard<std::mutex> lock(m_);
            if (quit_ || abandoned_ != load) {
                read->abandon();
                return std::nullopt;
            }
            reading_ = read;
        }
        std::optional<std::string> bytes = read->wait();
        std::lock_guard<std::mutex> lock(m_);
        if (reading_ == read) reading_.reset();
        return bytes;
    }
    Track loadTrack(std::uint64_t load, const std::string& nativePath) {
        std::optional<std::string> bytes = readFile(load, nativePath);
        if (!bytes) return {};
        Mix_MusicType type = musicTypeOf(nativePath);
        if (std::optional<std::string> midi = midiInRiff(*bytes)) {
            bytes = std::move(midi);
            type = MUS_MID;
        }
        if (bytes->empty()) return {};
        auto kept = std::make_shared<const std::string>(std::move(*bytes));
        SDL_RWops* rw = sdl().SDL_RWFromConstMem(kept->data(), static_cast<int>(kept->size()));
        Mix_Music* music = rw ? sdl().Mix_LoadMUSType_RW(rw, type, 1) : nullptr;
        if (!music) return {};
        return {music, std::move(kept)};
    }
    void run(QObject* receiver, const std::function<void()>& loaded) {
        for (;;) {
            TrackLoad load;
            std::uint64_t begun = 0;
            {
                std::unique_lock<std::mutex> lock(m_);
                wake_.wait(lock, [this] { return quit_ || waiting_; });
                if (quit_) break;
                load = std::move(*waiting_);
                waiting_.reset();
                begun = abandoned_;
            }
            LoadedTrack t;
            t.list = load.list;
            t.count = load.count;
            while (!t.track.music && t.tried < load.count && wanted(begun)) {
                t.index = (load.from + t.tried++) % load.natives.size();
                t.track = loadTrack(begun, load.natives[t.index]);
            }
            {
                std::lock_guard<std::mutex> lock(m_);
                loaded_.push_back(std::move(t));
            }
            QMetaObject::invokeMethod(receiver, loaded, Qt::QueuedConnection);
        }
        // SDL keeps its error texts per thread, freed by itself only on the
        // threads it made.
        sdl().SDL_TLSCleanup();
    }
    std::mutex m_;
    std::condition_variable wake_;
    std::optional<TrackLoad> waiting_;
    std::vector<LoadedTrack> loaded_;
    std::shared_ptr<FileRead> reading_;  // the file read under way
    std::uint64_t abandoned_ = 0;        // counts the loads given up
    bool quit_ = false;
    std::thread thread_;
};

// What the mixer has played, counted on its audio thread: the bytes of
// every pass it mixes, and the count at which the music ended (the mixer's
// hook at a track's end). It tells a track that played from one that ended
// at once, whatever the clock of a busy machine says.
struct MixClock {
    static constexpr std::uint64_t kNotEnded = ~std::uint64_t{0};
    std::atomic<std::uint64_t> mixed{0};  // bytes mixed since the first device opened
    std::atomic<std::uint64_t> pass{0};   // bytes of the last pass
    std::atomic<std::uint64_t> musicEnd{kNotEnded};
};

// The audio device is opened and closed on a thread of its own, one job
// after another in the order asked. SDL's open connects to the sound server
// (and to the session bus) with no time limit, and its close waits for SDL's
// audio thread, which a stalled server holds: that thread waits then, never
// the window, and the game is silent meanwhile. The thread and what the
// mixer's hooks count live as long as the process, as SDL's audio thread may.
struct Device {
    std::mutex m;
    std::condition_variable changed;
    std::deque<std::function<void()>> jobs;
    bool running = false;
    std::uint64_t posted = 0, done = 0;  // jobs asked and done
    bool opened = false;                 // how the last open job ended
    bool open = false;                   // the mixer is open (the device's thread's own)
    MixClock clock;
};

Device& device() {
    static Device* d = new Device;
    return *d;
}

void runDeviceJobs() {
    Device& d = device();
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(d.m);
            d.changed.wait(lock, [&] { return !d.jobs.empty(); });
            job = std::move(d.jobs.front());
            d.jobs.pop_front();
        }
        job();
        {
            std::lock_guard<std::mutex> lock(d.m);
            ++d.done;
        }
        d.changed.notify_all();
    }
}

// Runs the job on the device's thread after those asked before; its ticket.
std::uint64_t postDeviceJob(std::function<void()> job) {
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.m);
    d.jobs.push_back(std::move(job));
    if (!d.running) {
        d.running = true;
        std::thread(runDeviceJobs).detach();
    }
    d.changed.notify_all();
    return ++d.posted;
}

// Whether the job of the ticket is done, waiting up to ms for it.
bool deviceJobDone(std::uint64_t ticket, int ms = 0) {
    Device& d = device();
    std::unique_lock<std::mutex> lock(d.m);
    return d.changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return d.done >= ticket; });
}

// Whether the device's thread has a job waiting or under way.
bool deviceBusy() {
    Device& d = device();
    std::lock_guard<std::mutex> lock(d.m);
    return d.done != d.posted;
}

struct HintWatch {
    std::mutex m;
    std::function<void(const HintChange&)> watcher;
};

HintWatch& hintWatch() {
    static HintWatch w;
    return w;
}

void noteHintChange(const char* name) {
    std::function<void(const HintChange&)> watcher;
    {
        std::lock_guard<std::mutex> lock(hintWatch().m);
        watcher = hintWatch().watcher;
    }
    if (watcher) watcher({name ? name : "", std::this_thread::get_id(), deviceBusy()});
}

// A sound asked for while the device opens plays once it is open, if that is
// soon; a few are held.
constexpr int kLateSoundMs = 500;
constexpr std::size_t kHeldSounds = 8;
struct HeldSound {
    std::string bytes;
    std::chrono::steady_clock::time_point asked;
};
// How long the end waits for the device to close; a close held by a stalled
// server goes on by itself.
constexpr int kCloseWaitMs = 500;
// How long driverName waits for an open under way.
constexpr int kDriverNameWaitMs = 10000;

struct Service {
    Audio audio = Audio::Closed;
    std::uint64_t openTicket = 0;  // the device's open job, while Opening
    std::vector<HeldSound> held;   // asked for while Opening
    std::map<std::string, Mix_Chunk*> chunks;  // by content: sounds are small and few
    std::vector<std::string> playlist;
    std::uint64_t list = 0;  // counts the lists started and stopped: a load for an older one is dropped
    bool loading = false;    // the next track of the list is being loaded
    std::size_t next = 0;
    // Files of the list tried in a row that played nothing (could not be
    // loaded, or ended at once); a whole round of them rests the list.
    std::size_t silent = 0;
    std::string current;
    Track music;
    std::uint64_t musicStart = 0;      // clock.mixed when the music started
    std::uint64_t bytesPerSecond = 0;  // of the mixer's output
    // The last music stopped, kept loaded for a moment: a track loaded
    // meanwhile shares its instruments, so that a MIDI list does not read
    // the sound font again at each track, nor when the list is started
    // again at once.
    Track resting;
    std::unique_ptr<QTimer> restingRelease;
    std::unique_ptr<QTimer> musicPoll;
    std::unique_ptr<QObject> receiver;  // takes the loader's tracks on the user-interface thread
    TrackLoader loader;
};

constexpr int kRestingMs = 3000;

Service& svc() {
    static Service s;
    return s;
}

void countMixed(void*, Uint8*, int len) {
    MixClock& c = device().clock;
    c.pass = static_cast<std::uint64_t>(len);
    c.mixed += static_cast<std::uint64_t>(len);
}

void noteMusicEnd() {
    MixClock& c = device().clock;
    std::uint64_t notEnded = MixClock::kNotEnded;
    c.musicEnd.compare_exchange_strong(notEnded, c.mixed.load());
}

// Counts what the mixer plays; its hooks only touch the clock, never the
// mixer, from the audio thread.
void watchWhatPlays() {
    sdl().Mix_SetPostMix(countMixed, nullptr);
    sdl().Mix_HookMusicFinished(noteMusicEnd);
}

// Bytes a second of the mixer's output, once it is open.
std::uint64_t outputBytesPerSecond() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (sdl().Mix_QuerySpec(&frequency, &format, &channels) == 0) frequency = channels = 0;
    return static_cast<std::uint64_t>(frequency) * static_cast<std::uint64_t>(channels) *
           (SDL_AUDIO_BITSIZE(format) / 8u);
}

// Whether the track that has ended was heard. The synthesizer takes any
// bytes as MIDI when it loads them and finds that they are none only when
// it starts playing them: such a track ends in the mixer's first pass over
// it. A tune keeps the mixer longer (the synthesizer lets even an empty one
// ring out for two seconds): more than a tenth of a second, and more than
// two passes (one may have been mixed between reading the clock and the
// start), is heard.
bool endedTrackWasHeard() {
    Service& s = svc();
    const MixClock& clock = device().clock;
    const std::uint64_t end = clock.musicEnd;
    const std::uint64_t played = (end == MixClock::kNotEnded ? clock.mixed.load() : end) - s.musicStart;
    return played > std::max<std::uint64_t>(s.bytesPerSecond / 10, 2 * clock.pass);
}

// The drivers SDL is to try, in order: those the player's SDL_AUDIODRIVER
// names, else SDL's own in its order (but for the two it starts only when
// named: the file writer and the silent one), then the silent one.
std::string audioDrivers() {
    const char* own = sdl().SDL_getenv("SDL_AUDIODRIVER");
    if (own && *own) return std::string(own) + ",dummy";
    std::string list;
    for (int i = 0; i < sdl().SDL_GetNumAudioDrivers(); ++i) {
        const char* name = sdl().SDL_GetAudioDriver(i);
        if (name && std::string_view(name) != "disk" && std::string_view(name) != "dummy") list.append(name).append(",");
    }
    return list + "dummy";
}

void ignoreHint(void*, const char*, const char*, const char*) {}

// SDL keeps its hints in a list that it reads without a lock, on whichever
// thread it runs: the window's as a sound is checked or loaded, the
// device's, its own audio thread. They are set here alone, on the window's
// thread before an open is handed to the device's thread, and only while
// that thread has no job: in the game, once, before that thread starts.
void setHints() {
    static bool first = true;
    if (first) {
        first = false;
        // The program handles SIGTERM and SIGINT itself (platform/runtime);
        // SDL's own handlers would only queue a quit event that nothing reads.
        sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The event subsystem, which the audio one brings up, watches these:
        // the first watch of each adds it to the list, here rather than on
        // the device's thread.
        for (const char* name : {SDL_HINT_AUTO_UPDATE_JOYSTICKS, SDL_HINT_AUTO_UPDATE_SENSORS, SDL_HINT_EVENT_LOGGING,
                                 SDL_HINT_POLL_SENTINEL}) {
            sdl().SDL_AddHintCallback(name, ignoreHint, nullptr);
            sdl().SDL_DelHintCallback(name, ignoreHint, nullptr);
        }
    }
    // SDL_AUDIODRIVER changed while a close waits for a stalled server (the
    // tests change it, a player cannot) counts from a later open.
    static std::string drivers;
    const std::string wanted = audioDrivers();
    if (wanted != drivers && !deviceBusy()) {
        sdl().SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, wanted.c_str(), SDL_HINT_OVERRIDE);
        drivers = wanted;
    }
}

bool openMixer() { return sdl().Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0; }

// The drivers SDL tries end with the silent one (setHints); a driver that
// starts but opens no device gives way to it here. The audio subsystem stays
// up meanwhile: the mixer would start it afresh with the driver that failed.
bool openDevice() {
    if (sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (openMixer() || (sdl().SDL_AudioInit("dummy") == 0 && openMixer())) return true;
    sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

// MIDI needs instruments: a General MIDI sound font of the system, unless
// the user named fonts of their own in SDL_SOUNDFONTS. SDL_mixer plays MIDI
// through FluidSynth here. The game's tunes are a melody and a bass line on
// General MIDI instruments: a small font (6 MB) serves them as well as the
// largest (148 MB), and loads in a fraction of the time.
void useGeneralMidiFont() {
    static const char* const kFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    const char* own = sdl().SDL_getenv("SDL_SOUNDFONTS");
    if ((own == nullptr || *own == '\0') && QFileInfo::exists(QString::fromUtf8(kFont))) sdl().Mix_SetSoundFonts(kFont);
}

// The device's open job: the audio output, or without a device SDL's
// silent driver, so that playing never fails louder than silence.
void openOutput() {
    const bool ok = openDevice();
    if (ok) {
        useGeneralMidiFont();
        sdl().Mix_Init(MIX_INIT_MID);
        watchWhatPlays();
    }
    Device& d = device();
    d.open = ok;
    std::lock_guard<std::mutex> lock(d.m);
    d.opened = ok;
}

// The device's close job: everything stops and the chunks go with the mixer.
void closeOutput(const std::map<std::string, Mix_Chunk*>& chunks) {
    Device& d = device();
    if (d.open) {
        sdl().Mix_HaltChannel(-1);
        sdl().Mix_SetPostMix(nullptr, nullptr);
        sdl().Mix_HookMusicFinished(nullptr);
        for (const auto& [bytes, chunk] : chunks) sdl().Mix_FreeChunk(chunk);
        sdl().Mix_CloseAudio();
        sdl().Mix_Quit();
        sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        d.open = false;
    }
}

bool playNow(const std::string& wavBytes);
void loadNextTrack(std::size_t from);
void endList();

// Takes the device once its open job is done: the sounds asked for meanwhile
// play where they are recent, and a music list that waits for it starts.
void settleOpen() {
    Service& s = svc();
    if (s.audio != Audio::Opening || !deviceJobDone(s.openTicket)) return;
    {
        Device& d = device();
        std::lock_guard<std::mutex> lock(d.m);
        s.audio = d.opened ? Audio::Open : Audio::Unavailable;
    }
    const std::vector<HeldSound> held = std::exchange(s.held, {});
    if (s.audio != Audio::Open) {
        if (!s.playlist.empty()) endList();
        return;
    }
    s.bytesPerSecond = outputBytesPerSecond();
    const auto now = std::chrono::steady_clock::now();
    for (const HeldSound& h : held)
        if (now - h.asked < std::chrono::milliseconds(kLateSoundMs)) playNow(h.bytes);
    if (!s.playlist.empty() && !s.loading) loadNextTrack(s.next);
}

// Asks for the audio output on first use, opened on the device's thread;
// its state then (Opening until the device's thread is done).
Audio askOpen() {
    settleOpen();
    Service& s = svc();
    if (s.audio != Audio::Closed) return s.audio;
    if (!sdlLibrary()) return s.audio = Audio::Unavailable;
    setHints();
    s.audio = Audio::Opening;
    s.openTicket = postDeviceJob([] {
        openOutput();
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { settleOpen(); }, Qt::QueuedConnection);
    });
    return s.audio;
}

// Whether the bytes are a WAVE image SDL reads (told before the device is open).
bool isWave(const std::string& wavBytes) {
    SDL_RWops* rw = sdl().SDL_RWFromConstMem(wavBytes.data(), static_cast<int>(wavBytes.size()));
    SDL_AudioSpec format {};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!rw || !sdl().SDL_LoadWAV_RW(rw, 1, &format, &samples, &length)) return false;
    sdl().SDL_FreeWAV(samples);
    return true;
}

void releaseResting() {
    Service& s = svc();
    freeTrack(s.resting);
    if (s.restingRelease) s.restingRelease->stop();
}

// Halts the music; it rests until the next track is loaded or for a moment.
void freeMusic() {
    Service& s = svc();
    if (!s.music.music) return;
    sdl().Mix_HaltMusic();
    releaseResting();
    s.resting = std::exchange(s.music, {});
    if (!s.restingRelease) {
        s.restingRelease = std::make_unique<QTimer>();
        s.restingRelease->setSingleShot(true);
        QObject::connect(s.restingRelease.get(), &QTimer::timeout, [] { releaseResting(); });
    }
    s.restingRelease->start(kRestingMs);
}

void takeLoadedTracks();

void endList() {
    Service& s = svc();
    s.playlist.clear();
    s.current.clear();
    s.loading = false;
    ++s.list;
    s.loader.cancel();
    if (s.musicPoll) s.musicPoll->stop();
}

// Asks the loader for the next playable track of the list, from `from` on,
// among the files left of the round. A list of which a whole round played
// nothing rests instead, using nothing (it ends; started again, it is tried
// again), where going round would only load and fail file after file.
void loadNextTrack(std::size_t from) {
    Service& s = svc();
    if (s.silent >= s.playlist.size()) {
        endList();
        return;
    }
    TrackLoad load{s.list, {}, from % s.playlist.size(), s.playlist.size() - s.silent};
    for (const std::string& path : s.playlist) load.natives.push_back(files::toNative(path));
    if (!s.receiver) s.receiver = std::make_unique<QObject>();
    s.loading = true;
    s.loader.ask(std::move(load), s.receiver.get(), takeLoadedTracks);
}

// Starts what the loader loaded for the list playing, or goes on to the
// next file when it cannot start.
void startLoadedTrack(LoadedTrack& t) {
    Service& s = svc();
    if (t.list != s.list) {
        freeTrack(t.track);  // for a list stopped since
        return;
    }
    s.loading = false;
    const bool loaded = t.track.music != nullptr;
    s.silent += loaded ? t.tried - 1 : t.tried;
    if (loaded) {
        releaseResting();
        s.musicStart = device().clock.mixed;
        device().clock.musicEnd = MixClock::kNotEnded;
        if (sdl().Mix_PlayMusic(t.track.music, 1) == 0) {
            s.music = std::move(t.track);
            s.current = s.playlist[t.index];
            s.next = (t.index + 1) % s.playlist.size();
            return;
        }
        freeTrack(t.track);
        ++s.silent;
    }
    loadNextTrack(t.index + 1);
}

void takeLoadedTracks() {
    for (LoadedTrack& t : svc().loader.takeLoaded()) startLoadedTrack(t);
}

}  // namespace

namespace {

bool playNow(const std::string& wavBytes) {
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

}  // namespace

bool playWav(const std::string& wavBytes) {
    if (wavBytes.empty()) return false;
    switch (askOpen()) {
    case Audio::Open: return playNow(wavBytes);
    case Audio::Opening: {
        if (!isWave(wavBytes)) return false;
        std::vector<HeldSound>& held = svc().held;
        if (held.size() == kHeldSounds) held.erase(held.begin());
        held.push_back({wavBytes, std::chrono::steady_clock::now()});
        return true;
    }
    default: return false;
    }
}

void playMusicList(const std::vector<std::string>& gamePaths) {
    stopMusic();
    if (gamePaths.empty()) return;
    const Audio audio = askOpen();
    if (audio != Audio::Open && audio != Audio::Opening) return;
    Service& s = svc();
    s.playlist = gamePaths;
    s.next = 0;
    s.silent = 0;
    // The finished-hook of the mixer runs on the audio thread, where the mixer
    // may not be called: the next track is asked for from the UI thread instead.
    if (!s.musicPoll) {
        s.musicPoll = std::make_unique<QTimer>();
        QObject::connect(s.musicPoll.get(), &QTimer::timeout, [] {
            Service& s = svc();
            if (s.audio == Audio::Open && !s.playlist.empty() && !s.loading && !sdl().Mix_PlayingMusic()) {
                s.silent = endedTrackWasHeard() ? 0 : s.silent + 1;
                freeMusic();
                loadNextTrack(s.next);
            }
        });
    }
    s.musicPoll->start(250);
    // Else once the device is open (settleOpen).
    if (audio == Audio::Open) loadNextTrack(0);
}

void stopMusic() {
    Service& s = svc();
    endList();
    if (s.audio == Audio::Open) freeMusic();
}

bool musicListActive() { return !svc().playlist.empty(); }

std::string currentMusicTrack() { return svc().current; }

void closeAudio() {
    Service& s = svc();
    stopMusic();
    s.loader.stop();
    s.receiver.reset();
    s.musicPoll.reset();
    if (s.audio == Audio::Open) releaseResting();
    s.restingRelease.reset();
    s.held.clear();
    // The close goes on by itself where a stalled server holds it; an open
    // asked for later comes after it.
    if (s.audio != Audio::Closed && loading().library)
        deviceJobDone(postDeviceJob([chunks = std::exchange(s.chunks, {})] { closeOutput(chunks); }), kCloseWaitMs);
    s.chunks.clear();
    s.audio = Audio::Closed;
}

void watchHintChanges(std::function<void(const HintChange&)> watcher) {
    std::lock_guard<std::mutex> lock(hintWatch().m);
    hintWatch().watcher = std::move(watcher);
}

std::string driverName() {
    settleOpen();
    if (svc().audio == Audio::Opening) {
        deviceJobDone(svc().openTicket, kDriverNameWaitMs);
        settleOpen();
    }
    if (svc().audio != Audio::Open) return "";
    const char* d = sdl().SDL_GetCurrentAudioDriver();
    return d ? d : "";
}

}  // namespace sound
