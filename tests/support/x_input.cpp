/*
 * Plays keys, clicks, window moves and close requests to a Qt window through the X server, and
 * asks the server whether a process has a window. The public functions share Qt's own xcb
 * connection, borrowed through connection(), and give up when it is null. The senders queue an
 * event or request for the top-level window and flush, without waiting for Qt to handle it.
 * processHasXWindow and syncX wait for the server's replies, as do the helpers keyCodeOf and
 * atomOf.
 */
#include "support/x_input.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace testing_support {

namespace {

xcb_connection_t* connection() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The key code of the X server's own keymap for the key symbol; 0 for none.
xcb_keycode_t keyCodeOf(xcb_connection_t* c, xcb_keysym_t symbol) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    // Both ends count: codes 8 to 255 are 248 keys.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr);
    if (!map) return 0;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(map);
    xcb_keycode_t found = 0;
    // The table is flat, keysyms_per_keycode symbols for each key: with 7 a key and codes from 8,
    // entry 15 belongs to k = 2, code 10. A symbol matches in any column, shifted ones too, so the
    // caller must give the modifiers that go with it.
    for (int k = 0; k < count && !found; ++k)
        for (int i = 0; i < map->keysyms_per_keycode; ++i)
            if (symbols[k * map->keysyms_per_keycode + i] == symbol) found = static_cast<xcb_keycode_t>(setup->min_keycode + k);
    free(map);
    return found;
}

// The 0 passed for only_if_exists makes the server create a name it does not know yet, so
// XCB_ATOM_NONE comes back only when the request fails.
xcb_atom_t atomOf(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (!r) return XCB_ATOM_NONE;
    const xcb_atom_t a = r->atom;
    free(r);
    return a;
}

}  // namespace

bool onX() { return connection() != nullptr; }

bool sendXKey(QWidget* window, std::uint32_t keySymbol, std::uint16_t modifierState) {
    xcb_connection_t* c = connection();
    if (!c) return false;
    const xcb_keycode_t code = keyCodeOf(c, keySymbol);
    if (!code) return false;
    // Kept between calls so that the event times keep rising: 2 and 3 for the first key, 4 and 5
    // for the next.
    static xcb_timestamp_t time = 1;
    const auto target = static_cast<xcb_window_t>(window->window()->winId());
    for (const std::uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE}) {
        xcb_key_press_event_t e{};
        e.response_type = type;
        e.detail = code;
        e.time = ++time;
        e.root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        e.event = target;
        e.state = modifierState;
        e.same_screen = 1;
        xcb_send_event(c, false, target, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char*>(&e));
    }
    xcb_flush(c);
    return true;
}

bool sendXClick(QWidget* widget, std::uint8_t button, int x, int y) {
    xcb_connection_t* c = connection();
    if (!c) return false;
    QWidget* top = widget->window();
    const auto target = static_cast<xcb_window_t>(top->winId());
    // The event names the top-level window, so the place is counted from there: (3, 4) in a widget
    // at (10, 20) becomes (13, 24).
    const QPoint inTop = widget->mapTo(top, QPoint(x, y));
    const QPoint onScreen = widget->mapToGlobal(QPoint(x, y));
    static xcb_timestamp_t time = 1;
    for (const std::uint8_t type : {XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE}) {
        xcb_button_press_event_t e{};
        e.response_type = type;
        // Counted from 1, as the release's state shifts by button - 1: button 3 gives 256 << 2, or
        // 1024.
        e.detail = button;
        e.time = ++time;
        e.root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        e.event = target;
        e.event_x = static_cast<std::int16_t>(inTop.x());
        e.event_y = static_cast<std::int16_t>(inTop.y());
        e.root_x = static_cast<std::int16_t>(onScreen.x());
        e.root_y = static_cast<std::int16_t>(onScreen.y());
        // The release tells the button held until then.
        e.state = type == XCB_BUTTON_RELEASE ? static_cast<std::uint16_t>(XCB_BUTTON_MASK_1 << (button - 1)) : 0;
        e.same_screen = 1;
        xcb_send_event(c, false, target, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
                       reinterpret_cast<const char*>(&e));
    }
    xcb_flush(c);
    return true;
}

bool sendXClose(QWidget* window) {
    xcb_connection_t* c = connection();
    if (!c) return false;
    const auto target = static_cast<xcb_window_t>(window->window()->winId());
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = target;
    e.type = atomOf(c, "WM_PROTOCOLS");
    e.data.data32[0] = atomOf(c, "WM_DELETE_WINDOW");
    e.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server hands the event to the client that created the window.
    xcb_send_event(c, false, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    xcb_flush(c);
    return true;
}

bool moveXWindow(QWidget* window, int x, int y) {
    xcb_connection_t* c = connection();
    if (!c) return false;
    // The values stand in the order of the mask's bits, X before Y.
    const std::uint32_t place[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
    xcb_configure_window(c, static_cast<xcb_window_t>(window->window()->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    xcb_flush(c);
    return true;
}

bool processHasXWindow(long pid) {
    xcb_connection_t* c = connection();
    if (!c) return false;
    const xcb_atom_t pidAtom = atomOf(c, "_NET_WM_PID");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree) return false;
    // A window manager puts each window into a frame of its own: look one
    // level down too.
    std::vector<xcb_window_t> windows(xcb_query_tree_children(tree),
                                      xcb_query_tree_children(tree) + xcb_query_tree_children_length(tree));
    free(tree);
    // tops is taken before the loop adds to the vector, so the children found are not searched in
    // their turn. A window gone meanwhile gives no reply and is passed over.
    for (std::size_t i = 0, tops = windows.size(); i < tops; ++i)
        if (auto* sub = xcb_query_tree_reply(c, xcb_query_tree(c, windows[i]), nullptr)) {
            windows.insert(windows.end(), xcb_query_tree_children(sub),
                           xcb_query_tree_children(sub) + xcb_query_tree_children_length(sub));
            free(sub);
        }
    bool found = false;
    for (const xcb_window_t w : windows) {
        auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        if (!r) continue;
        // A window without the property gives a value of length 0, which must not be read.
        if (xcb_get_property_value_length(r) == 4 && *static_cast<const std::uint32_t*>(xcb_get_property_value(r)) == pid)
            found = true;
        free(r);
    }
    return found;
}

void syncX() {
    // The server handles one client's requests in order, so this reply comes only after the
    // earlier ones are done.
    if (xcb_connection_t* c = connection()) free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

}  // namespace testing_support
