#pragma once
// The data the program carries inside itself (window definitions, default
// files, sounds, page templates), by their path under resources/.
#include <optional>
#include <string>

namespace res {
std::optional<std::string> bytes(const std::string& name);
}
