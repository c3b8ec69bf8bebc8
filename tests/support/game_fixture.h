#pragma once
// A fresh run directory per test, dialogs answered and recorded, and the
// game booted in it the way the program entry does.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/ui.h"

class QWidget;

namespace testing_support {

// A temporary folder that becomes the run directory; removed at the end.
class TempRunDir {
public:
    TempRunDir();
    ~TempRunDir();
    const std::string& native() const { return native_; }
    // Game path (GBK, "\"; GB18030 for characters GBK lacks) of a file in it.
    std::string gamePath(const std::string& nameUtf8) const;
    void write(const std::string& nameUtf8, const std::string& bytes) const;
    std::string read(const std::string& nameUtf8) const;
    bool exists(const std::string& nameUtf8) const;

private:
    std::string native_;
};

// Records every message box and answers from a queue (default: Yes / OK).
class DialogRecorder {
public:
    DialogRecorder();
    ~DialogRecorder();
    std::vector<ui::MessageBoxCall> boxes;
    std::deque<ui::Answer> answers;
    std::deque<std::string> fileChoices;
    // Texts of the boxes shown so far, as UTF-8 for readable failures.
    std::vector<std::string> texts() const;
    std::vector<std::string> titles() const;
};

// Thrown instead of ending the test program when the game ends itself.
struct ProgramEnded {};

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The program entry up to a shown, first-activated MainWindow.
    void boot();
    // boot(), then the board control "游戏区" of the shown window.
    QWidget* bootToGameArea();
    // Quits the game the way its window closes, and boots it again.
    void restart();
    // Lets the real timer play until the playback has ended; false when it
    // still runs after `ms` milliseconds.
    bool playToEnd(int ms = 5000);
    TempRunDir dir;
    DialogRecorder dialogs;
};

}  // namespace testing_support
