// clipboard_owner MODE [PIECE [ANNOUNCED]] [OPTION...] < TEXT: a program that owns the
// X clipboard and the primary selection, as the program a player copied from
// does, and answers for them in one of these ways:
//   stalls   never answers a request (a program that hangs)
//   dies     starts to send the text in pieces and ends before the first
//            (a program that crashes in the middle of a transfer)
//   answers  gives TEXT, its standard input (UTF-8), as the one kind of text
//            it offers, in pieces of PIECE bytes when PIECE is more than 0
//            (the INCR protocol), whole otherwise; a text sent in pieces is
//            announced as ANNOUNCED bytes where that is given (the protocol
//            makes the announced size a lower bound only)
//   lists    answers which kinds it offers (TARGETS), and never a request
//            for the text (a program that hangs between two requests)
// Options:
//   --offers=KIND     the kind of text offered, by its target's name:
//                     UTF8_STRING (the default), STRING (Latin-1),
//                     COMPOUND_TEXT (through Xlib, as X programs write it),
//                     TEXT (as Xmu answers it: STRING where Latin-1 holds the
//                     text, COMPOUND_TEXT otherwise) or
//                     text/plain;charset=NAME (through iconv)
//   --raw             TEXT is sent as it is, already of the kind offered
//   --no-targets      refuses TARGETS, as programs older than it do
//   --targets-after=MS  waits that long before it answers TARGETS
// It writes "owning" and a line break to its standard output once it owns
// both, then "asked NAME" and a line break for each request it takes up, and
// runs until it is killed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

#include <iconv.h>
#include <strings.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

xcb_connection_t* c = nullptr;

xcb_atom_t atomNamed(const std::string& name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
    const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

std::string nameOf(xcb_atom_t atom) {
    xcb_get_atom_name_reply_t* r = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
    if (!r) return "?";
    std::string name(xcb_get_atom_name_name(r), static_cast<std::size_t>(xcb_get_atom_name_name_length(r)));
    std::free(r);
    return name;
}

// The text in another character set through iconv; nothing when it holds a
// character the set lacks.
std::optional<std::string> converted(const std::string& utf8, const std::string& charset) {
    iconv_t cd = iconv_open(charset.c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(utf8.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* to = out.data();
    std::size_t toLeft = out.size();
    const std::size_t r = iconv(cd, &in, &inLeft, &to, &toLeft);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1)) return std::nullopt;
    out.resize(out.size() - toLeft);
    return out;
}

std::optional<std::string> compoundText(const std::string& utf8) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return std::nullopt;
    char* items[] = {const_cast<char*>(utf8.c_str())};
    XTextProperty p{};
    const int r = Xutf8TextListToTextProperty(d, items, 1, XCompoundTextStyle, &p);
    std::optional<std::string> out;
    if (r >= 0 && p.value) out = std::string(reinterpret_cast<char*>(p.value), p.nitems);
    if (p.value) XFree(p.value);
    XCloseDisplay(d);
    return out;
}

// The text as the kind offered, and the type its answer is given.
struct Written {
    std::string bytes;
    std::string type;
};

std::optional<Written> written(const std::string& text, const std::string& kind, bool raw) {
    if (raw) return Written{text, kind == "TEXT" ? "COMPOUND_TEXT" : kind};
    if (kind == "UTF8_STRING") return Written{text, kind};
    if (kind == "STRING") {
        if (auto latin1 = converted(text, "ISO-8859-1")) return Written{*latin1, "STRING"};
        return std::nullopt;
    }
    if (kind == "TEXT") {
        if (auto latin1 = converted(text, "ISO-8859-1")) return Written{*latin1, "STRING"};
        if (auto ct = compoundText(text)) return Written{*ct, "COMPOUND_TEXT"};
        return std::nullopt;
    }
    if (kind == "COMPOUND_TEXT") {
        if (auto ct = compoundText(text)) return Written{*ct, kind};
        return std::nullopt;
    }
    const std::string prefix = "text/plain;charset=";
    if (kind.size() > prefix.size() && strncasecmp(kind.c_str(), prefix.c_str(), prefix.size()) == 0)
        if (auto bytes = converted(text, kind.substr(prefix.size()))) return Written{*bytes, kind};
    return std::nullopt;
}

void notify(const xcb_selection_request_event_t& r, xcb_atom_t property) {
    xcb_selection_notify_event_t n{};
    n.response_type = XCB_SELECTION_NOTIFY;
    n.time = r.time;
    n.requestor = r.requestor;
    n.selection = r.selection;
    n.target = r.target;
    n.property = property;
    xcb_send_event(c, 0, r.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
    xcb_flush(c);
}

// Waits until the requestor deletes the property (it has taken a piece);
// false when the requestor's window has gone (it gave up the transfer).
bool awaitDeletion(xcb_window_t requestor, xcb_atom_t property) {
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        const std::uint8_t type = e->response_type & 0x7f;
        const bool taken = type == XCB_PROPERTY_NOTIFY &&
                           reinterpret_cast<xcb_property_notify_event_t*>(e)->window == requestor &&
                           reinterpret_cast<xcb_property_notify_event_t*>(e)->atom == property &&
                           reinterpret_cast<xcb_property_notify_event_t*>(e)->state == XCB_PROPERTY_DELETE;
        const bool gone =
            type == XCB_DESTROY_NOTIFY && reinterpret_cast<xcb_destroy_notify_event_t*>(e)->window == requestor;
        std::free(e);
        if (taken) return true;
        if (gone) return false;
    }
    std::exit(0);  // the server has gone
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> positional;
    std::string kind = "UTF8_STRING";
    bool raw = false, knowsTargets = true;
    long targetsAfterMs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--offers=", 0) == 0) kind = a.substr(9);
        else if (a == "--raw") raw = true;
        else if (a == "--no-targets") knowsTargets = false;
        else if (a.rfind("--targets-after=", 0) == 0) targetsAfterMs = std::strtol(a.c_str() + 16, nullptr, 10);
        else positional.push_back(a);
    }
    if (positional.empty()) {
        std::fprintf(stderr, "usage: clipboard_owner stalls|dies|answers|lists [PIECE [ANNOUNCED]] [OPTION...] < TEXT\n");
        return 2;
    }
    const std::string mode = positional[0];
    const std::size_t piece = positional.size() > 1 ? std::strtoul(positional[1].c_str(), nullptr, 10) : 0;
    const char* announcedArg = positional.size() > 2 ? positional[2].c_str() : nullptr;
    std::string text;
    char buf[65536];
    for (ssize_t n; (n = ::read(0, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    const std::optional<Written> answer = written(text, kind, raw);
    if (!answer) {
        std::fprintf(stderr, "clipboard_owner: the text cannot be written as %s\n", kind.c_str());
        return 3;
    }

    int screenNo = 0;
    c = xcb_connect(nullptr, &screenNo);
    if (xcb_connection_has_error(c)) return 1;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (; screenNo > 0 && it.rem; --screenNo) xcb_screen_next(&it);
    xcb_screen_t* screen = it.data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    const xcb_atom_t clipboard = atomNamed("CLIPBOARD");
    const xcb_atom_t targets = atomNamed("TARGETS");
    const xcb_atom_t offered = atomNamed(kind);
    const xcb_atom_t type = atomNamed(answer->type);
    const xcb_atom_t incr = atomNamed("INCR");
    for (const xcb_atom_t s : {clipboard, static_cast<xcb_atom_t>(XCB_ATOM_PRIMARY)})
        xcb_set_selection_owner(c, window, s, XCB_CURRENT_TIME);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::printf("owning\n");
    std::fflush(stdout);

    if (mode == "stalls") {
        for (;;) pause();  // requests pile up unread
    }
    const std::string& bytes = answer->bytes;
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        if ((e->response_type & 0x7f) != XCB_SELECTION_REQUEST) {
            std::free(e);
            continue;
        }
        const xcb_selection_request_event_t r = *reinterpret_cast<xcb_selection_request_event_t*>(e);
        std::free(e);
        std::printf("asked %s\n", nameOf(r.target).c_str());
        std::fflush(stdout);
        const xcb_atom_t property = r.property != XCB_ATOM_NONE ? r.property : r.target;
        if (r.target == targets) {
            if (targetsAfterMs > 0) ::usleep(static_cast<useconds_t>(targetsAfterMs * 1000));
            if (!knowsTargets) {
                notify(r, XCB_ATOM_NONE);
                continue;
            }
            const xcb_atom_t kinds[] = {targets, offered};
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, property, XCB_ATOM_ATOM, 32, 2, kinds);
            notify(r, property);
            continue;
        }
        if (mode == "lists") continue;  // taken up, never answered
        if (r.target != offered) {
            notify(r, XCB_ATOM_NONE);
            continue;
        }
        const bool inPieces = mode == "dies" || (piece > 0 && bytes.size() > piece);
        if (!inPieces) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, property, type, 8,
                                static_cast<std::uint32_t>(bytes.size()), bytes.data());
            notify(r, property);
            continue;
        }
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, r.requestor, XCB_CW_EVENT_MASK, &events);
        const auto size = static_cast<std::uint32_t>(announcedArg ? std::strtoul(announcedArg, nullptr, 10) : bytes.size());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, property, incr, 32, 1, &size);
        notify(r, property);
        bool going = awaitDeletion(r.requestor, property);
        if (mode == "dies") std::_Exit(0);
        for (std::size_t at = 0; going; at += piece) {
            const std::size_t n = at < bytes.size() ? std::min(piece, bytes.size() - at) : 0;
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, property, type, 8, static_cast<std::uint32_t>(n),
                                bytes.data() + std::min(at, bytes.size()));
            xcb_flush(c);
            if (n == 0) break;
            going = awaitDeletion(r.requestor, property);
        }
        const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(c, r.requestor, XCB_CW_EVENT_MASK, &none);
        xcb_flush(c);
    }
    return 0;
}
