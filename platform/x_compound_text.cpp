#include "platform/x_compound_text.h"

// Xlib's names (None, Bool, Status...) stay in this file.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace xsel {

std::optional<std::string> compoundTextToUtf8(const std::string& bytes) {
    if (bytes.empty()) return std::string();
    // Xlib's converter compares the text's type with the atoms of a display:
    // one is opened for the conversion alone.
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) return std::nullopt;
    XTextProperty property{};
    property.value = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
    property.encoding = XInternAtom(display.get(), "COMPOUND_TEXT", False);
    property.format = 8;
    property.nitems = bytes.size();
    char** items = nullptr;
    int count = 0;
    // A count of characters it could not convert is no failure: they come as
    // Xlib's default character.
    if (Xutf8TextPropertyToTextList(display.get(), &property, &items, &count) < 0 || !items) return std::nullopt;
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += '\0';
        text += items[i];
    }
    XFreeStringList(items);
    return text;
}

}  // namespace xsel
