#pragma once
// A message box as a value: what the model decides to tell the player, shown
// later by whoever does the effects.
#include <string>

#include "platform/ui.h"

struct PlayerMessage {
    std::string text, title;
    ui::Icon icon = ui::Icon::None;
    friend bool operator==(const PlayerMessage&, const PlayerMessage&) = default;
};

inline void showPlayerMessage(const PlayerMessage& m) { ui::messageBox(m.text, m.title, m.icon); }
