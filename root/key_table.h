#pragma once
// KeyCommandTable: the shortcuts of gameArea in the five groups the key
// handler tries in order.
#include <span>

// A: every mode, any modifiers. B: no playback, any modifiers. C, D, E: no
// playback and no reverse mode, with Ctrl, Alt or Shift alone.
enum class KeyGroup { A, B, C, D, E };

enum class NoticeTime { None, Before, After };

struct KeyCommand {
    KeyGroup group;
    int key;              // platform/key_codes.h
    void (*run)();
    const char* notice;   // UTF-8; shown with showNotice as GBK
    int noticeKind;
    NoticeTime noticeTime;
    // Instead of run, for a command whose notice announces a result: true
    // when it did; a notice shown after it follows only a success.
    bool (*attempt)() = nullptr;
};

std::span<const KeyCommand> keyCommandTable();
// The row of group for key, or nullptr.
const KeyCommand* findKeyCommand(KeyGroup group, int key);
// Runs the row of group for key with its notice; false when no row matches.
bool runKeyCommand(KeyGroup group, int key);
