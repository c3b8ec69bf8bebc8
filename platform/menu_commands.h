#pragma once
// Menu items bound to the commands they run, by caption (UTF-8 in source).
#include <initializer_list>

#include "platform/codepage.h"
#include "platform/ui.h"

struct MenuCommand {
    const char* caption;
    void (*command)();
};

inline void bindMenuCommands(ui::WindowId w, std::initializer_list<MenuCommand> items) {
    for (const MenuCommand& item : items) {
        void (*command)() = item.command;
        ui::bind(w, gbk(item.caption), ui::Event::Click, [command](const ui::EventArgs&) { command(); });
    }
}
