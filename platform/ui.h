#pragma once
// The window toolkit as the game sees it: windows loaded from their
// definitions, controls and menu items found by name, events delivered to
// handlers, message boxes and file dialogs. Every text here is GBK.
#include <functional>
#include <string>
#include <vector>

namespace ui {

using WindowId = int;  // 0 is no window

enum class Event {
    Created,         // the window: delivered while it is loaded
    FirstActivated,  // the window: once, at its first activation
    Activated,       // the window: every activation
    SizeChanged,     // the window: its outer size changed
    Closed,          // the window: it was closed
    KeyDown,         // key: virtual-key code, modifiers
    KeyUp,
    MouseDown,       // button, x, y, modifiers
    MouseUp,
    MouseMove,
    Wheel,           // delta in notches (+1 away from the user), modifiers
    Click,           // buttons and menu items; tool bars: delta is the entry number of the button (separators count)
    Changed,         // edit boxes, sliders, combo boxes (delta: value or index), tab controls (delta: page index)
    ObjectClick,     // animation boxes: objectId, button, x, y
    ObjectEnter,
    ObjectLeave,
    FileDropped,     // the window: text holds the dropped file's game path
    ButtonMenu,      // tool bars: a button's second event (a right press on it): entry number in delta, x and y in the window
};

// Modifier bits as the game's handlers expect them.
constexpr int kShift = 1;
constexpr int kCtrl = 2;
constexpr int kAlt = 4;
// Mouse buttons.
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kMiddleButton = 4;

struct EventArgs {
    int key = 0;
    int modifiers = 0;
    int button = 0;
    // The pointer's place in the control, in its (logical) pixels: the pixel
    // whose area holds the pointer, also on a scaled screen, where one such
    // pixel is several of the screen's own (the last screen pixel of a cell
    // at scale 2, 78.5, is pixel 78, never the next cell's 79).
    int x = 0;
    int y = 0;
    // The same place in the screen's own pixels, counted from the control's
    // top-left corner: x and y on an unscaled screen, twice them at scale 2.
    int pixelX = 0;
    int pixelY = 0;
    int delta = 0;
    int objectId = 0;
    std::string text;
};
using Handler = std::function<void(const EventArgs&)>;

// Loads a window from its definition (resources/windows/<name>.ui). onCreated
// runs during the load, after the controls exist: bind handlers there.
WindowId loadWindow(const std::string& definition, const std::function<void(WindowId)>& onCreated = {});
void showWindow(WindowId w);
void hideWindow(WindowId w);
bool isMaximized(WindowId w);
// Shows the window as a modal dialog and returns when it is closed.
void showModal(WindowId w);
void closeWindow(WindowId w);
bool windowExists(WindowId w);
void activateWindow(WindowId w);

// control "" names the window itself.
void bind(WindowId w, const std::string& control, Event e, Handler h);

std::string caption(WindowId w);
void setCaption(WindowId w, const std::string& text);

// Controls, menu items (by their caption) and top-level menus (by title).
bool controlExists(WindowId w, const std::string& name);
void setVisible(WindowId w, const std::string& name, bool visible);
bool isVisible(WindowId w, const std::string& name);
void setEnabled(WindowId w, const std::string& name, bool enabled);
bool isEnabled(WindowId w, const std::string& name);
void setChecked(WindowId w, const std::string& name, bool checked);
bool isChecked(WindowId w, const std::string& name);
// Inverts a check mark; returns the new state.
bool toggleChecked(WindowId w, const std::string& name);
void setText(WindowId w, const std::string& name, const std::string& text);
// What the control holds, every character kept (what GBK lacks in GB18030's
// four bytes): what the player typed, as typed.
std::string text(WindowId w, const std::string& name);
void setFocus(WindowId w, const std::string& name);
std::string focusedControl(WindowId w);

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};
Rect geometry(WindowId w, const std::string& name);
void setGeometry(WindowId w, const std::string& name, const Rect& r);

// The window's outer size, frame included: the numbers the game's layout
// computes. The client area is the outer size less the frame the window
// system reports (none on a bare X server or offscreen). Setting a size, or
// maximising, raises SizeChanged before the call returns.
int windowWidth(WindowId w);
int windowHeight(WindowId w);
void setWindowWidth(WindowId w, int width);
void setWindowHeight(WindowId w, int height);
void maximizeWindow(WindowId w);
// The maximise button of the title bar, and a frame the user can resize
// (false: fixed; the game may still set the size). A window starts with a
// resizable frame; where the window system sizes windows by itself (a
// Wayland compositor, with every change of a window's state), a size the game
// sets is held, as by a fixed frame, until the game makes the frame resizable.
void setMaximizeButton(WindowId w, bool shown);
bool hasMaximizeButton(WindowId w);
void setResizableFrame(WindowId w, bool resizable);
bool hasResizableFrame(WindowId w);
// The game's screen is the monitor the game's main window stands on (a
// desktop with two monitors has two screens); the primary one before a main
// window is named, or when it has gone.
void setMainWindow(WindowId w);
// The window's outer top-left corner, frame included, counted from the
// top-left corner of the game's screen: a window placed at (50, 50) opens
// on the monitor the player put the game on.
int windowLeft(WindowId w);
int windowTop(WindowId w);
void moveWindow(WindowId w, int left, int top);
// The game's screen in (logical) pixels, the unit of every position and
// size of the windows.
int screenWidth();
int screenHeight();
// The part of the game's screen that windows may take (without the
// desktop's panels), placed as moveWindow places windows.
Rect screenFreeArea();
// The game's screen's own pixels for one logical pixel: 1 on an unscaled
// screen, 2 at Xft.dpi 192 or QT_SCALE_FACTOR 2, 1.5 at 144.
double screenScale();

// Shows a pop-up menu of the window at the pointer.
void popupMenu(WindowId w, const std::string& menuTitle);
// Shows it with its top-left corner at (x, y) of the window.
void popupMenuAt(WindowId w, const std::string& menuTitle, int x, int y);
// Captions of the items of a menu, in order ("-" for a separator).
std::vector<std::string> menuItems(WindowId w, const std::string& menuTitle);

// Menus built at run time from data: a MenuId names one menu of a window
// (0 is none). Items added here run their own handler; captions may repeat.
using MenuId = int;
// The menu or submenu of the window with this title; 0 when there is none.
MenuId findMenu(WindowId w, const std::string& title);
// A new, empty submenu at the end of parent.
MenuId addSubmenu(WindowId w, MenuId parent, const std::string& caption);
// A new item at the end of parent; choosing it runs onClick.
void addMenuItem(WindowId w, MenuId parent, const std::string& caption, std::function<void()> onClick);
void addMenuSeparator(WindowId w, MenuId parent);
// What a menu holds, in order.
struct MenuEntry {
    std::string caption;  // "-" for a separator
    MenuId submenu = 0;   // the entry's own menu, 0 for an item
};
std::vector<MenuEntry> menuEntries(WindowId w, MenuId menu);
// Chooses the item at a 0-based index of the menu, as a click does.
void chooseMenuEntry(WindowId w, MenuId menu, int index);

enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, YesNo, OkCancel };
enum class Answer { Ok, Yes, No, Cancel };
Answer messageBox(const std::string& text, const std::string& title, Icon icon = Icon::None,
                  Buttons buttons = Buttons::Ok);

// The open-file dialog; the chosen file as a game path, or "" when cancelled.
// filter is "description|*.ext;*.ext|description|*.ext".
// A file name from outside the game (a dialog, a drop; the native bytes) as
// a game path, any character kept. Two kinds cannot be one, and the player is
// told so and "" comes back: a name that is no UTF-8 (or that a dialog could
// not read, shown with U+FFFD where it names no file), which no character
// names, and a name holding "\", which the game path would read as a folder
// separator and so name another file.
std::string gamePathFromOutside(const std::string& native);
std::string openFileDialog(const std::string& title, const std::string& filter, const std::string& folder = "");
// The save dialog asks before an existing file is replaced; a name typed
// without an extension gets defaultExtension (no dot) when one is given,
// also where a test answers the dialog. With askReplace false it chooses an
// existing file without a question (a file the caller appends to).
std::string saveFileDialog(const std::string& title, const std::string& filter, const std::string& folder = "",
                           const std::string& defaultExtension = "", bool askReplace = true);
// The path with extension (".xsb") added when its file name has none; "" stays "".
std::string withDefaultExtension(const std::string& path, const std::string& extension);

// Tests answer dialogs themselves instead of showing them.
struct MessageBoxCall {
    std::string text, title;
    Icon icon;
    Buttons buttons;
};
void setMessageBoxHook(std::function<Answer(const MessageBoxCall&)> hook);
void setFileDialogHook(std::function<std::string(const std::string& title)> hook);

}  // namespace ui
