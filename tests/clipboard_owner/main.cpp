// clipboard_owner MODE [PIECE [ANNOUNCED]] < TEXT: a program that owns the X clipboard
// and the primary selection, as the program a player copied from does, and
// answers for them in one of these ways:
//   stalls   never answers a request (a program that hangs)
//   dies     starts to send the text in pieces and ends before the first
//            (a program that crashes in the middle of a transfer)
//   answers  gives TEXT, its standard input (UTF-8), as UTF8_STRING, in
//            pieces of PIECE bytes when PIECE is given (the INCR
//            protocol), whole otherwise; a text sent in pieces is
//            announced as ANNOUNCED bytes where that is given (the
//            protocol makes the announced size a lower bound only)
// It writes "owning" and a line break to its standard output once it owns
// both, and runs until it is killed.
#include <xcb/xcb.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

xcb_connection_t* c = nullptr;

xcb_atom_t atomNamed(const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return a;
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

// Waits until the requestor deletes the property (it has taken a piece).
void awaitDeletion(xcb_window_t requestor, xcb_atom_t property) {
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        const bool taken = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                           reinterpret_cast<xcb_property_notify_event_t*>(e)->window == requestor &&
                           reinterpret_cast<xcb_property_notify_event_t*>(e)->atom == property &&
                           reinterpret_cast<xcb_property_notify_event_t*>(e)->state == XCB_PROPERTY_DELETE;
        std::free(e);
        if (taken) return;
    }
    std::exit(0);  // the server has gone
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: clipboard_owner stalls|dies|answers [PIECE [ANNOUNCED]] < TEXT\n");
        return 2;
    }
    const std::string mode = argv[1];
    const std::size_t piece = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 0;
    const char* announcedArg = argc > 3 ? argv[3] : nullptr;
    std::string text;
    char buf[65536];
    for (ssize_t n; (n = ::read(0, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));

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
    const xcb_atom_t utf8 = atomNamed("UTF8_STRING");
    const xcb_atom_t incr = atomNamed("INCR");
    for (const xcb_atom_t s : {clipboard, static_cast<xcb_atom_t>(XCB_ATOM_PRIMARY)})
        xcb_set_selection_owner(c, window, s, XCB_CURRENT_TIME);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::printf("owning\n");
    std::fflush(stdout);

    if (mode == "stalls") {
        for (;;) pause();  // requests pile up unread
    }
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        if ((e->response_type & 0x7f) != XCB_SELECTION_REQUEST) {
            std::free(e);
            continue;
        }
        const xcb_selection_request_event_t r = *reinterpret_cast<xcb_selection_request_event_t*>(e);
        std::free(e);
        const xcb_atom_t property = r.property != XCB_ATOM_NONE ? r.property : r.target;
        if (r.target == targets) {
            const xcb_atom_t offered[] = {targets, utf8};
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, property, XCB_ATOM_ATOM, 32, 2, offered);
            notify(r, property);
            continue;
        }
        if (r.target != utf8) {
            notify(r, XCB_ATOM_NONE);
            continue;
        }
        const bool inPieces = mode == "dies" || (piece > 0 && text.size() > piece);
        if (!inPieces) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, property, utf8, 8,
                                static_cast<std::uint32_t>(text.size()), text.data());
            notify(r, property);
            continue;
        }
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, r.requestor, XCB_CW_EVENT_MASK, &events);
        const auto size = static_cast<std::uint32_t>(announcedArg ? std::strtoul(announcedArg, nullptr, 10) : text.size());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, property, incr, 32, 1, &size);
        notify(r, property);
        awaitDeletion(r.requestor, property);
        if (mode == "dies") std::_Exit(0);
        for (std::size_t at = 0;; at += piece) {
            const std::size_t n = at < text.size() ? std::min(piece, text.size() - at) : 0;
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, property, utf8, 8, static_cast<std::uint32_t>(n),
                                text.data() + std::min(at, text.size()));
            xcb_flush(c);
            if (n == 0) break;
            awaitDeletion(r.requestor, property);
        }
        const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(c, r.requestor, XCB_CW_EVENT_MASK, &none);
        xcb_flush(c);
    }
    return 0;
}
