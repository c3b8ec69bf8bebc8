#include "platform/x_selection.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/x_compound_text.h"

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

// How the bytes of a kind of text are read.
enum class Encoding { Utf8, Gb18030, CompoundText, ByAnswerType, Latin1 };

struct TextKind {
    const char* name;  // the text/plain ones in lower case and without blanks
    Encoding encoding;
};

// Best first: see readText.
constexpr TextKind kTextKinds[] = {
    {"UTF8_STRING", Encoding::Utf8},
    {"text/plain;charset=utf-8", Encoding::Utf8},
    {"text/plain;charset=gb18030", Encoding::Gb18030},
    {"COMPOUND_TEXT", Encoding::CompoundText},
    // GB18030 reads every GBK text as GBK does, and GB2312 is part of GBK.
    {"text/plain;charset=gbk", Encoding::Gb18030},
    {"text/plain;charset=gb2312", Encoding::Gb18030},
    {"TEXT", Encoding::ByAnswerType},
    {"STRING", Encoding::Latin1},
};

// Programs offer a few dozen kinds at most; the names of more are not asked.
constexpr std::size_t kMaxKindsLooked = 256;

// The place of a target's name in kTextKinds; nullopt for a kind of no text.
std::optional<std::size_t> textKindOf(std::string name) {
    if (name.size() >= 5 && std::equal(name.begin(), name.begin() + 5, "text/", [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        })) {
        std::string plain;
        for (const char ch : name)
            if (ch != ' ' && ch != '\t' && ch != '"') plain += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        name = plain;
    }
    for (std::size_t i = 0; i < std::size(kTextKinds); ++i)
        if (name == kTextKinds[i].name) return i;
    return std::nullopt;
}

// An owner's answer to one request.
struct Reply {
    enum class Status {
        Given,       // `bytes`, of the type `type`
        Refused,     // the owner has no such kind
        Unanswered,  // no answer in time, the owner has gone, or an end signal
        TooLong,     // longer than the reader takes
    };
    Status status = Status::Unanswered;
    xcb_atom_t type = XCB_ATOM_NONE;
    std::string bytes;
};

struct Conversation {
    xcb_connection_t* c;
    xcb_window_t window;   // ours: the text is put in its property
    xcb_window_t owner;    // the selection's owner
    xcb_atom_t property;
    xcb_atom_t incr;
    int endFd;
    std::chrono::milliseconds answerWait;
    // The answers to every request of the conversation come by then: an
    // owner that answers which kinds it offers and then leaves the text
    // unanswered costs one wait, not two.
    Clock::time_point answersBy;
    Clock::time_point end;  // the whole conversation's limit
    std::size_t maxBytes;   // the longest text taken

    // Waits until `deadline` for an event that `wanted` takes; false when the
    // time is up or the owner has gone.
    template <typename Wanted>
    bool waitFor(Clock::time_point deadline, Wanted wanted) {
        deadline = std::min(deadline, end);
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

    Reply ask(xcb_atom_t selection, xcb_atom_t target) {
        xcb_delete_property(c, window, property);
        xcb_convert_selection(c, window, selection, target, property, XCB_CURRENT_TIME);
        xcb_flush(c);
        xcb_atom_t answered = XCB_ATOM_NONE;
        const bool notified = waitFor(answersBy, [&](std::uint8_t type, xcb_generic_event_t* e) {
            if (type != XCB_SELECTION_NOTIFY) return false;
            auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(e);
            if (n->requestor != window || n->selection != selection) return false;
            answered = n->property;
            return true;
        });
        Reply reply;
        if (!notified) return reply;
        if (answered == XCB_ATOM_NONE) {
            reply.status = Reply::Status::Refused;
            return reply;
        }

        std::optional<std::string> value = takeProperty(reply.type, maxBytes);
        if (!value) {
            reply.status = Reply::Status::TooLong;
            return reply;
        }
        if (reply.type != incr) {
            reply.status = Reply::Status::Given;
            reply.bytes = std::move(*value);
            return reply;
        }
        // A text sent in pieces: the announced size is no more than a lower
        // bound, and each piece is checked as it comes. Each piece may take
        // a wait of its own.
        if (value->size() >= 4) {
            std::uint32_t announced = 0;
            std::memcpy(&announced, value->data(), 4);
            if (announced > maxBytes) {
                reply.status = Reply::Status::TooLong;
                return reply;
            }
        }
        xcb_flush(c);
        reply.type = XCB_ATOM_NONE;
        for (;;) {
            const bool piece = waitFor(Clock::now() + answerWait, [&](std::uint8_t t, xcb_generic_event_t* e) {
                if (t != XCB_PROPERTY_NOTIFY) return false;
                auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
                return p->window == window && p->atom == property && p->state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!piece) return Reply{};
            xcb_atom_t pieceType = XCB_ATOM_NONE;
            std::optional<std::string> bytes = takeProperty(pieceType, maxBytes - reply.bytes.size());
            xcb_flush(c);
            if (!bytes) {
                reply.status = Reply::Status::TooLong;
                reply.bytes.clear();
                return reply;
            }
            if (reply.type == XCB_ATOM_NONE) reply.type = pieceType;  // the pieces' type is the text's
            if (bytes->empty()) {
                reply.status = Reply::Status::Given;
                return reply;
            }
            reply.bytes += *bytes;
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

// The atoms of the connection that name kinds of text.
struct TextAtoms {
    xcb_atom_t utf8 = XCB_ATOM_NONE, compoundText = XCB_ATOM_NONE;
};

// The text of an answer in UTF-8; nullopt when its bytes cannot be read. The
// type of the answer tells how it is written where it names one of X's own
// kinds (an answer to TEXT always does).
std::optional<std::string> textOf(const Reply& r, Encoding asked, const TextAtoms& atoms) {
    Encoding e = asked;
    if (r.type == atoms.utf8) e = Encoding::Utf8;
    else if (r.type == XCB_ATOM_STRING) e = Encoding::Latin1;
    else if (r.type == atoms.compoundText && atoms.compoundText != XCB_ATOM_NONE) e = Encoding::CompoundText;
    else if (e == Encoding::ByAnswerType) e = cp::isUtf8(r.bytes) ? Encoding::Utf8 : Encoding::Latin1;
    switch (e) {
        case Encoding::Utf8: return r.bytes;
        case Encoding::Gb18030: return cp::gbkToUtf8(r.bytes);
        case Encoding::CompoundText: return compoundTextToUtf8(r.bytes);
        case Encoding::Latin1:
        case Encoding::ByAnswerType: break;
    }
    return latin1ToUtf8(r.bytes);
}

struct Offer {
    xcb_atom_t target;
    Encoding encoding;
};

// The kinds of text among the atoms of an answer to TARGETS, best first.
std::vector<Offer> textOffers(xcb_connection_t* c, const std::string& targets) {
    std::vector<xcb_atom_t> atoms(std::min(targets.size() / 4, kMaxKindsLooked));
    std::memcpy(atoms.data(), targets.data(), atoms.size() * 4);
    // All the names are asked at once: one wait for the server's answers.
    std::vector<xcb_get_atom_name_cookie_t> asked;
    for (const xcb_atom_t a : atoms) asked.push_back(xcb_get_atom_name(c, a));
    std::vector<std::pair<std::size_t, xcb_atom_t>> ranked;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        Owned<xcb_get_atom_name_reply_t> r(xcb_get_atom_name_reply(c, asked[i], nullptr));
        if (!r) continue;
        const std::string name(xcb_get_atom_name_name(r.get()),
                               static_cast<std::size_t>(xcb_get_atom_name_name_length(r.get())));
        if (const std::optional<std::size_t> kind = textKindOf(name)) ranked.emplace_back(*kind, atoms[i]);
    }
    std::sort(ranked.begin(), ranked.end());
    ranked.erase(std::unique(ranked.begin(), ranked.end(),
                             [](const auto& a, const auto& b) { return a.second == b.second; }),
                 ranked.end());
    std::vector<Offer> offers;
    for (const auto& [kind, atom] : ranked) offers.push_back({atom, kTextKinds[kind].encoding});
    return offers;
}

}  // namespace

TextRead readText(Selection which, OwnWindows own, std::chrono::milliseconds answerWait, int endFd,
                  std::size_t maxBytes) {
    using Outcome = TextRead::Outcome;
    Connection conn;
    int screenNo = 0;
    conn.c = xcb_connect(nullptr, &screenNo);
    xcb_connection_t* c = conn.c;
    if (!c || xcb_connection_has_error(c)) return {Outcome::Elsewhere, {}};
    xcb_screen_t* screen = screenNumber(c, screenNo);
    if (!screen) return {Outcome::Elsewhere, {}};

    const xcb_atom_t selection =
        which == Selection::Clipboard ? atomNamed(c, "CLIPBOARD") : static_cast<xcb_atom_t>(XCB_ATOM_PRIMARY);
    const TextAtoms textAtoms{atomNamed(c, "UTF8_STRING"), atomNamed(c, "COMPOUND_TEXT")};
    const xcb_atom_t targets = atomNamed(c, "TARGETS");
    const xcb_atom_t incr = atomNamed(c, "INCR");
    const xcb_atom_t property = atomNamed(c, "TOVIK_SELECTION");
    if (selection == XCB_ATOM_NONE || textAtoms.utf8 == XCB_ATOM_NONE || targets == XCB_ATOM_NONE ||
        incr == XCB_ATOM_NONE || property == XCB_ATOM_NONE)
        return {};

    Owned<xcb_get_selection_owner_reply_t> ownerReply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    if (!ownerReply || ownerReply->owner == XCB_WINDOW_NONE) return {};
    const xcb_window_t owner = ownerReply->owner;
    if (own.mask != 0 && (owner & ~own.mask) == own.base) return {Outcome::Elsewhere, {}};

    // Told when the owner's window goes: its program has ended or dropped
    // the selection, and no answer will come.
    const std::uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    if (Owned<xcb_generic_error_t> gone{xcb_request_check(
            c, xcb_change_window_attributes_checked(c, owner, XCB_CW_EVENT_MASK, &structure))})
        return {};

    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t propertyChanges = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_EVENT_MASK, &propertyChanges);

    const Clock::time_point now = Clock::now();
    Conversation talk{c,           window,          owner, property, incr, endFd, answerWait, now + answerWait,
                      now + kConversationLimit, maxBytes};
    // Which kinds the owner offers. One that does not know the question (a
    // refusal, or an answer that is no list of atoms) is asked for UTF-8,
    // then for Latin-1, as programs that predate it understood.
    const Reply offered = talk.ask(selection, targets);
    std::vector<Offer> offers;
    if (offered.status == Reply::Status::Given && (offered.type == XCB_ATOM_ATOM || offered.type == targets))
        offers = textOffers(c, offered.bytes);
    else if (offered.status == Reply::Status::Given || offered.status == Reply::Status::Refused)
        offers = {{textAtoms.utf8, Encoding::Utf8}, {XCB_ATOM_STRING, Encoding::Latin1}};
    else
        return {};
    // The best kind on offer; the next only where the owner refuses it after all.
    for (const Offer& o : offers) {
        const Reply r = talk.ask(selection, o.target);
        if (r.status == Reply::Status::TooLong) return {Outcome::TooLong, {}};
        if (r.status == Reply::Status::Unanswered) return {};
        if (r.status == Reply::Status::Refused) continue;
        if (std::optional<std::string> text = textOf(r, o.encoding, textAtoms)) return {Outcome::Text, std::move(*text)};
    }
    return {};
}

}  // namespace xsel
