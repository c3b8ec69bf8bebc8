#pragma once
// Files dragged from other programs and dropped on a window.
#include <functional>
#include <string>

#include "platform/ui.h"

namespace drop {

// From now on the window takes dropped files: each one is reported on its
// own, in the order of the drop, as a game path. Other dropped data (text,
// links to remote places) is refused. A second call replaces the receiver.
void acceptFiles(ui::WindowId w, std::function<void(const std::string& gamePath)> receiver);

}  // namespace drop
