#pragma once
// A message box as a value: what the model decides to tell the player, shown
// later by whoever does the effects.
#include <string>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"

struct PlayerMessage {
    std::string text, title;
    ui::Icon icon = ui::Icon::None;
    friend bool operator==(const PlayerMessage&, const PlayerMessage&) = default;
};

inline void showPlayerMessage(const PlayerMessage& m) { ui::messageBox(m.text, m.title, m.icon); }

// The line of a message that names why a file could not be read or written,
// "原因：没有读取权限"; nothing where the cause is unknown.
inline std::string causeLine(const files::FileError& error) {
    return error ? gbk("原因：") + error.cause() : std::string();
}
