#pragma once
// Private to platform/: COMPOUND_TEXT, the ISO 2022 text of X programs that
// predate UTF-8 (Latin-1, GB 2312, JIS and KS C sets switched by escapes, and
// UTF-8 in segments of its own), read through Xlib's own converter.
#include <optional>
#include <string>

namespace xsel {

// The text in UTF-8 (its NUL-separated items, if any, kept so); nullopt when
// Xlib cannot read it or reach the X server of $DISPLAY, which it asks for
// the names of the kinds of text.
std::optional<std::string> compoundTextToUtf8(const std::string& bytes);

}  // namespace xsel
