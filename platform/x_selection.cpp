#include "platform/x_selection.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace xsel {
namespace {

using Clock = std::chrono::steady_clock;

// A whole conversation may take this long, however often the owner answers
// (one that trickles a large text a byte at a time).
constexpr std::chrono::seconds kConversationLimit{30};

template <typename T>
struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, FreeDeleter<T>>;

struct Connection {
    xcb_connection_t* c = nullptr;
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        if (c) xcb_disconnect(c);
    }
};

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name) {
    Owned<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_screen_t* screenNumber(xcb_connection_t* c, int n) {
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; --n, xcb_screen_next(&it))
        if (n == 0) return it.data;
    return nullptr;
}

// The next event, or nullptr once `deadline` has passed, the connection has
// broken or the end descriptor has become readable.
Owned<xcb_generic_event_t> nextEvent(xcb_connection_t* c, Clock::time_point deadline, int endFd) {
    for (;;) {
        if (xcb_generic_event_t* e = xcb_poll_for_event(c)) return Owned<xcb_generic_event_t>(e);
        if (xcb_connection_has_error(c)) return nullptr;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return nullptr;
        pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {endFd, POLLIN, 0}};
        const int n = ::poll(fds, endFd >= 0 ? 2 : 1, static_cast<int>(left.count()));
        if (n < 0 && errno != EINTR) return nullptr;
        if (endFd >= 0 && (fds[1].revents & (POLLIN | POLLHUP))) return nullptr;
    }
}

struct Conversation {
    xcb_connection_t* c;
    xcb_window_t window;   // ours: the text is put in its property
    xcb_window_t owner;    // the selection's owner
    xcb_atom_t property;
    int endFd;
    std::chrono::milliseconds answerWait;
    Clock::time_point end;  // the whole conversation's limit
    std::size_t maxBytes;   // the longest text taken

    Clock::time_point nextDeadline() const { return std::min(Clock::now() + answerWait, end); }

    // Waits for an event that `wanted` takes; false when the time is up or
    // the owner has gone.
    template <typename Wanted>
    bool waitFor(Wanted wanted) {
        const Clock::time_point deadline = nextDeadline();
        while (Owned<xcb_generic_event_t> e = nextEvent(c, deadline, endFd)) {
            const std::uint8_t type = e->response_type & 0x7f;
            if (type == XCB_DESTROY_NOTIFY &&
                reinterpret_cast<xcb_destroy_notify_event_t*>(e.get())->window == owner)
                return false;
            if (wanted(type, e.get())) return true;
        }
        return false;
    }

    // The property's whole value, taken off the window; nullopt when it is
    // longer than `room`.
    std::optional<std::string> takeProperty(xcb_atom_t& type, std::size_t room) {
        Owned<xcb_get_property_reply_t> head(xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
        if (!head) return std::string();
        type = head->type;
        const std::size_t size = head->bytes_after;
        if (size > room) {
            xcb_delete_property(c, window, property);
            return std::nullopt;
        }
        Owned<xcb_get_property_reply_t> r(xcb_get_property_reply(
            c,
            xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                             static_cast<std::uint32_t>((size + 3) / 4)),
            nullptr));
        if (!r) return std::string();
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(r.get()));
        const int length = xcb_get_property_value_length(r.get());
        return std::string(bytes, static_cast<std::size_t>(length > 0 ? length : 0));
    }

    // The text of one kind: nullopt when the owner refuses the kind, "" when
    // it gave nothing in time.
    std::optional<std::string> ask(xcb_atom_t selection, xcb_atom_t target, xcb_atom_t incr) {
        xcb_delete_property(c, window, property);
        xcb_convert_selection(c, window, selection, target, property, XCB_CURRENT_TIME);
        xcb_flush(c);
        xcb_atom_t answered = XCB_ATOM_NONE;
        const bool notified = waitFor([&](std::uint8_t type, xcb_generic_event_t* e) {
            if (type != XCB_SELECTION_NOTIFY) return false;
            auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(e);
            if (n->requestor != window || n->selection != selection) return false;
            answered = n->property;
            return true;
        });
        if (!notified) return std::string();
        if (answered == XCB_ATOM_NONE) return std::nullopt;

        xcb_atom_t type = XCB_ATOM_NONE;
        std::optional<std::string> value = takeProperty(type, maxBytes);
        if (!value) return std::string();
        if (type != incr) return value;
        // A text sent in pieces: the announced size is no more than a lower
        // bound, and each piece is checked as it comes.
        if (value->size() >= 4) {
            std::uint32_t announced = 0;
            std::memcpy(&announced, value->data(), 4);
            if (announced > maxBytes) return std::string();
        }
        xcb_flush(c);
        std::string text;
        for (;;) {
            const bool piece = waitFor([&](std::uint8_t t, xcb_generic_event_t* e) {
                if (t != XCB_PROPERTY_NOTIFY) return false;
                auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
                return p->window == window && p->atom == property && p->state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!piece) return std::string();
            xcb_atom_t pieceType = XCB_ATOM_NONE;
            std::optional<std::string> bytes = takeProperty(pieceType, maxBytes - text.size());
            xcb_flush(c);
            if (!bytes) return std::string();
            if (bytes->empty()) return text;
            text += *bytes;
        }
    }
};

std::string latin1ToUtf8(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (const unsigned char ch : s) {
        if (ch < 0x80) {
            out += static_cast<char>(ch);
        } else {
            out += static_cast<char>(0xC0 | (ch >> 6));
            out += static_cast<char>(0x80 | (ch & 0x3F));
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> readText(Selection which, OwnWindows own, std::chrono::milliseconds answerWait, int endFd,
                                    std::size_t maxBytes) {
    Connection conn;
    int screenNo = 0;
    conn.c = xcb_connect(nullptr, &screenNo);
    xcb_connection_t* c = conn.c;
    if (!c || xcb_connection_has_error(c)) return std::nullopt;
    xcb_screen_t* screen = screenNumber(c, screenNo);
    if (!screen) return std::nullopt;

    const xcb_atom_t selection =
        which == Selection::Clipboard ? atomNamed(c, "CLIPBOARD") : static_cast<xcb_atom_t>(XCB_ATOM_PRIMARY);
    const xcb_atom_t utf8 = atomNamed(c, "UTF8_STRING");
    const xcb_atom_t incr = atomNamed(c, "INCR");
    const xcb_atom_t property = atomNamed(c, "TOVIK_SELECTION");
    if (selection == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE || incr == XCB_ATOM_NONE || property == XCB_ATOM_NONE)
        return std::string();

    Owned<xcb_get_selection_owner_reply_t> ownerReply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    if (!ownerReply || ownerReply->owner == XCB_WINDOW_NONE) return std::string();
    const xcb_window_t owner = ownerReply->owner;
    if (own.mask != 0 && (owner & ~own.mask) == own.base) return std::nullopt;

    // Told when the owner's window goes: its program has ended or dropped
    // the selection, and no answer will come.
    const std::uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    if (Owned<xcb_generic_error_t> gone{xcb_request_check(
            c, xcb_change_window_attributes_checked(c, owner, XCB_CW_EVENT_MASK, &structure))})
        return std::string();

    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t propertyChanges = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_EVENT_MASK, &propertyChanges);

    Conversation talk{c, window, owner, property, endFd, answerWait, Clock::now() + kConversationLimit, maxBytes};
    if (std::optional<std::string> text = talk.ask(selection, utf8, incr)) return text;
    if (std::optional<std::string> text = talk.ask(selection, XCB_ATOM_STRING, incr)) return latin1ToUtf8(*text);
    return std::string();
}

}  // namespace xsel
