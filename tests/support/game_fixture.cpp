/*
 * Gives a game test its own run directory, scripted dialog answers and a program that can be
 * booted, quit and booted again in one process. The directory and the dialog hooks are set by
 * constructors, so they are in place before boot() runs, and SetUp turns the game's own ending
 * into a ProgramEnded exception. Quitting keeps one order in restart and teardown: close the
 * window, free the globals, run the exit routines, then handle the events left over.
 */
#include "root/globals.h"
#include "support/game_fixture.h"
#include "support/input.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/globals.h"
#include "root/startup.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/runtime.h"

namespace fs = std::filesystem;

namespace testing_support {

TempRunDir::TempRunDir() {
    // mkdtemp writes the folder's real name over the X characters, so it needs this string's own
    // writable buffer.
    std::string templ = (fs::temp_directory_path() / "tovik-test-XXXXXX").string();
    char* made = mkdtemp(templ.data());
    native_ = made ? made : templ;
    files::setRunDirNative(native_);
}

TempRunDir::~TempRunDir() {
    // With an error code remove_all reports a failure instead of throwing, which out of a
    // destructor would end the test program.
    std::error_code ec;
    fs::remove_all(native_, ec);
}

std::string TempRunDir::gamePath(const std::string& nameUtf8) const {
    return files::runDir() + "\\" + cp::utf8ToGb18030(nameUtf8);
}

void TempRunDir::write(const std::string& nameUtf8, const std::string& bytes) const {
    fs::path p = fs::path(native_) / nameUtf8;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string TempRunDir::read(const std::string& nameUtf8) const {
    std::ifstream in(fs::path(native_) / nameUtf8, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempRunDir::exists(const std::string& nameUtf8) const { return fs::exists(fs::path(native_) / nameUtf8); }

DialogRecorder::DialogRecorder() {
    ui::setMessageBoxHook([this](const ui::MessageBoxCall& c) {
        boxes.push_back(c);
        if (!answers.empty()) {
            ui::Answer a = answers.front();
            answers.pop_front();
            return a;
        }
        return c.buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
    });
    ui::setFileDialogHook([this](const std::string&) {
        if (fileChoices.empty()) return std::string();
        std::string f = fileChoices.front();
        fileChoices.pop_front();
        return f;
    });
}

DialogRecorder::~DialogRecorder() {
    // Both hooks hold a pointer to this recorder, so they have to go before it does.
    ui::setMessageBoxHook(nullptr);
    ui::setFileDialogHook(nullptr);
}

std::vector<std::string> DialogRecorder::texts() const {
    std::vector<std::string> t;
    for (const auto& b : boxes) t.push_back(cp::gbkToUtf8(b.text));
    return t;
}

std::vector<std::string> DialogRecorder::titles() const {
    std::vector<std::string> t;
    for (const auto& b : boxes) t.push_back(cp::gbkToUtf8(b.title));
    return t;
}

void GameTest::SetUp() {
    rt::setEndProgramHook([] { throw ProgramEnded{}; });
}

void GameTest::TearDown() {
    // A test that never booted has no window to close and no globals to free.
    if (globalsReady()) {
        ui::closeWindow(G().mainWindow);
        freeGlobals();
    }
    rt::runExitRoutines();
    rt::setEndProgramHook(nullptr);
    QApplication::processEvents();
}

void GameTest::boot() {
    startProgram();
    ui::showWindow(G().mainWindow);
    ui::activateWindow(G().mainWindow);
    QApplication::processEvents();
}

void GameTest::restart() {
    ui::closeWindow(G().mainWindow);
    freeGlobals();
    rt::runExitRoutines();
    QApplication::processEvents();
    boot();
}

QWidget* GameTest::bootToGameArea() {
    boot();
    return mainWindowControl("游戏区");
}

bool GameTest::playToEnd(int ms) {
    QElapsedTimer t;
    t.start();
    while (G().app.playbackActive == 1 && t.elapsed() < ms) rt::pumpFor(5);
    // The state decides, not the clock: playback that ends just as the time runs out still counts
    // as ended.
    return G().app.playbackActive == 0;
}

}  // namespace testing_support
