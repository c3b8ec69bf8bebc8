#include "platform/ui.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabWidget>
#include <QToolBar>
#include <QTextEdit>
#include <QUiLoader>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/anim_box_widget.h"
#include "platform/canvas_widget.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/qt_bridge.h"
#include "platform/resources.h"
#include "platform/runtime.h"

namespace qtb {
namespace {

struct Binding {
    QPointer<QObject> target;
    ui::Event event;
    ui::Handler handler;
};

struct WindowRec {
    QPointer<QWidget> widget;
    bool activatedOnce = false;
    // The frame as the game last set it: as shown (never set), fixed against
    // the player, or made resizable.
    enum class Frame { AsShown, Fixed, Resizable } frame = Frame::AsShown;
    int resizeEvents = 0;  // Resize events seen, to tell whether Qt sent one
    std::vector<Binding> bindings;
    // Controls found by a name, each the only match of its kind in the window
    // when found (a search walks every object of the window, hundreds of
    // ruler labels among them); see findControl.
    enum class How { ObjectName, MenuTitle, ActionName };
    struct Named {
        QPointer<QObject> found;
        How how;
        QString name;
    };
    std::map<std::string, Named> named;
    // Whether every name that was the one match of its kind at that time has
    // been remembered in one walk (see rememberEveryName).
    bool allNamesRemembered = false;
};

std::map<ui::WindowId, WindowRec>& windows() {
    static std::map<ui::WindowId, WindowRec> w;
    return w;
}
ui::WindowId g_nextWindow = 1;

std::function<ui::Answer(const ui::MessageBoxCall&)> g_messageBoxHook;
std::function<std::string(const std::string&)> g_fileDialogHook;

// A push button at least two lines tall breaks a text wider than itself into
// lines (between any two Chinese characters), as the narrow upright buttons
// of the shot tool need; a text that fits keeps its one centred line.
class WrappingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* e) override {
        QStyleOptionButton opt;
        initStyleOption(&opt);
        const QRect room = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
        if (fontMetrics().size(Qt::TextShowMnemonic, opt.text).width() <= room.width() ||
            room.height() < 2 * fontMetrics().height()) {
            QPushButton::paintEvent(e);
            return;
        }
        QStylePainter p(this);
        const QString label = opt.text;
        opt.text.clear();
        p.drawControl(QStyle::CE_PushButton, opt);
        style()->drawItemText(&p, room, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, opt.palette,
                              isEnabled(), label, QPalette::ButtonText);
    }
};

// A multi-line text box whose pastes, by any road (Ctrl+V, Shift+Insert, a
// middle click, the context menu, a drop), take the text alone. The
// clipboard's and the selection's text comes through the game's own reader,
// which asks their owner once; Qt's own insert asks for several kinds in
// turn, five seconds each when the owner never answers, and reads past the
// end of an empty list of kinds, the clipboard of a fresh session or of a
// program that has quit, and the game ended.
class PastingTextEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override {
        // Asked as the context menu opens: the owner is asked once, by the paste.
        if (clipboardMode(source)) return true;
        return source && source->hasText();
    }
    void insertFromMimeData(const QMimeData* source) override {
        if (!source || isReadOnly()) return;
        const std::optional<QClipboard::Mode> mode = clipboardMode(source);
        const QString text = mode ? qtb::clipboardText(*mode == QClipboard::Selection) : source->text();
        if (!text.isEmpty()) insertPlainText(text);
    }

private:
    // Which of the system's texts the data stands for; none for a drop.
    static std::optional<QClipboard::Mode> clipboardMode(const QMimeData* source) {
        QClipboard* c = QGuiApplication::clipboard();
        if (!source || !c) return std::nullopt;
        for (const QClipboard::Mode m : {QClipboard::Clipboard, QClipboard::Selection})
            if ((m == QClipboard::Clipboard || c->supportsSelection()) && c->mimeData(m) == source) return m;
        return std::nullopt;
    }
};

class Loader : public QUiLoader {
public:
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        if (className == "QPlainTextEdit") {
            auto* w = new PastingTextEdit(parent);
            w->setObjectName(name);
            return w;
        }
        if (className == "QPushButton") {
            auto* w = new WrappingButton(parent);
            w->setObjectName(name);
            return w;
        }
        if (className == "AnimBox") {
            auto* w = new AnimBoxWidget(parent);
            w->setObjectName(name);
            return w;
        }
        if (className == "Canvas") {
            auto* w = new CanvasWidget(parent);
            w->setObjectName(name);
            return w;
        }
        return QUiLoader::createWidget(className, parent, name);
    }
};

// A loader that reads no Designer plugin: every class the game's windows use
// is Qt's own or made above, and the plugins a system has installed (Qt
// Quick's among them) would load large libraries at the first window.
// QUiLoader loads every plugin it finds while it is made, so the toolkit's
// plugin folders are out of sight for that moment only.
std::unique_ptr<Loader> makeLoader() {
    const QStringList paths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({});
    auto loader = std::make_unique<Loader>();
    QCoreApplication::setLibraryPaths(paths);
    return loader;
}

QString plainText(const QAction* a) {
    QString t = a->text();
    t.remove('&');
    return t;
}

// Whether an object answers to a name the way it was found by it.
bool answersTo(const QObject* o, WindowRec::How how, const QString& n) {
    switch (how) {
        case WindowRec::How::ObjectName:
            return o->objectName() == n;
        case WindowRec::How::MenuTitle:
            return static_cast<const QMenu*>(o)->title().remove('&') == n;
        case WindowRec::How::ActionName: {
            const auto* a = static_cast<const QAction*>(o);
            return a->objectName() == n || plainText(a) == n;
        }
    }
    return false;
}

// A menu stands for its entry in the menu above it.
QObject* asControl(QObject* c) {
    if (auto* m = qobject_cast<QMenu*>(c)) return m->menuAction();
    return c;
}

// The pointer's place in the widget to a fraction of a pixel. Qt gives a
// widget's mouse event its position rounded to a whole logical pixel (screen
// pixel 157 at scale 2 is 78.5, given as 79: the next cell's), but keeps the
// place in the window (scenePosition) and on the screen whole. The place in
// the window is exact where the window system put it; the global position is
// rounded through the window's place on the screen, which at an odd screen
// pixel is itself a rounded half: it serves an event made for the widget
// itself, whose scene position is its own, and the rounded position one whose
// places disagree.
QPointF exactPlace(QObject* obj, const QSinglePointEvent& e) {
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w) return e.position();
    const auto near = [](QPointF a, QPointF b) { return std::abs(a.x() - b.x()) < 1 && std::abs(a.y() - b.y()) < 1; };
    QWidget* top = w->window();
    if (near(top->mapToGlobal(e.scenePosition()), e.globalPosition()))
        return e.scenePosition() - QPointF(w->mapTo(top, QPoint(0, 0)));
    const QPointF fromGlobal = w->mapFromGlobal(e.globalPosition());
    return near(fromGlobal, e.position()) ? fromGlobal : e.position();
}

// The pixel whose area holds a place: rounded down, less a trace of the
// division's error (screen pixel 11 at scale 1.1 may come as 9.9999999).
int pixelHolding(double v) { return static_cast<int>(std::floor(v + 1.0 / 4096)); }

// Fills the pointer's place of the handlers' arguments: logical pixels and
// the screen's own.
void placePointer(QObject* obj, const QSinglePointEvent& e, ui::EventArgs& a) {
    const QPointF at = exactPlace(obj, e);
    a.x = pixelHolding(at.x());
    a.y = pixelHolding(at.y());
    auto* w = qobject_cast<QWidget*>(obj);
    const double scale = w ? w->devicePixelRatioF() : 1.0;
    a.pixelX = pixelHolding(at.x() * scale);
    a.pixelY = pixelHolding(at.y() * scale);
}

// Delivers the Qt events of every bound object to the game's handlers.
class EventBridge : public QObject {
public:
    explicit EventBridge(ui::WindowId w) : window_(w) {}

    bool eventFilter(QObject* obj, QEvent* ev) override {
        auto it = windows().find(window_);
        if (it == windows().end()) return false;
        WindowRec& rec = it->second;
        ui::EventArgs a;
        switch (ev->type()) {
            case QEvent::WindowActivate:
                if (obj == rec.widget) {
                    if (!rec.activatedOnce) {
                        rec.activatedOnce = true;
                        deliver(obj, ui::Event::FirstActivated, a);
                    }
                    deliver(obj, ui::Event::Activated, a);
                }
                break;
            case QEvent::Resize:
                if (obj == rec.widget) {
                    ++rec.resizeEvents;
                    deliver(obj, ui::Event::SizeChanged, a);
                }
                break;
            case QEvent::Close:
                if (obj == rec.widget) deliver(obj, ui::Event::Closed, a);
                break;
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                auto* k = static_cast<QKeyEvent*>(ev);
                a.key = virtualKey(k->key(), k->nativeScanCode(), k->modifiers() & Qt::KeypadModifier);
                a.modifiers = modifierBits(k->modifiers());
                a.text = g(k->text());
                if (deliver(obj, ev->type() == QEvent::KeyPress ? ui::Event::KeyDown : ui::Event::KeyUp, a))
                    return true;
                break;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove: {
                auto* m = static_cast<QMouseEvent*>(ev);
                a.button = m->button() == Qt::LeftButton    ? ui::kLeftButton
                           : m->button() == Qt::RightButton ? ui::kRightButton
                           : m->button() == Qt::MiddleButton ? ui::kMiddleButton
                                                             : 0;
                if (ev->type() == QEvent::MouseMove) {
                    Qt::MouseButtons b = m->buttons();
                    a.button = (b & Qt::LeftButton ? ui::kLeftButton : 0) | (b & Qt::RightButton ? ui::kRightButton : 0) |
                               (b & Qt::MiddleButton ? ui::kMiddleButton : 0);
                }
                placePointer(obj, *m, a);
                a.modifiers = modifierBits(m->modifiers());
                ui::Event e = ev->type() == QEvent::MouseButtonPress    ? ui::Event::MouseDown
                              : ev->type() == QEvent::MouseButtonRelease ? ui::Event::MouseUp
                                                                         : ui::Event::MouseMove;
                bool handled = deliver(obj, e, a);
                if (auto* box = qobject_cast<AnimBoxWidget*>(obj)) handled |= deliverObjectEvents(box, e, a);
                if (handled) return true;
                break;
            }
            case QEvent::Leave:
                if (auto* box = qobject_cast<AnimBoxWidget*>(obj); box && box->hovered) {
                    a.objectId = box->hovered;
                    box->hovered = 0;
                    deliver(obj, ui::Event::ObjectLeave, a);
                }
                break;
            case QEvent::Wheel: {
                auto* w = static_cast<QWheelEvent*>(ev);
                a.delta = w->angleDelta().y() / 120;
                if (a.delta == 0) a.delta = w->angleDelta().y() > 0 ? 1 : (w->angleDelta().y() < 0 ? -1 : 0);
                a.modifiers = modifierBits(w->modifiers());
                placePointer(obj, *w, a);
                if (deliver(obj, ui::Event::Wheel, a)) return true;
                break;
            }
            default:
                break;
        }
        return false;
    }

    // Object click, enter and leave of an animation box, from its mouse events.
    bool deliverObjectEvents(AnimBoxWidget* box, ui::Event e, ui::EventArgs a) {
        anim::ObjectId hit = box->hitTest(a.x, a.y);
        if (e == ui::Event::MouseDown) {
            if (!hit) return false;
            a.objectId = hit;
            return deliver(box, ui::Event::ObjectClick, a);
        }
        if (e != ui::Event::MouseMove || hit == box->hovered) return false;
        anim::ObjectId left = box->hovered;
        box->hovered = hit;
        bool handled = false;
        if (left) {
            a.objectId = left;
            handled |= deliver(box, ui::Event::ObjectLeave, a);
        }
        if (hit) {
            a.objectId = hit;
            handled |= deliver(box, ui::Event::ObjectEnter, a);
        }
        return handled;
    }

    bool deliver(QObject* obj, ui::Event e, const ui::EventArgs& a) {
        auto it = windows().find(window_);
        if (it == windows().end()) return false;
        // Copy first: a handler may bind more or close the window.
        std::vector<ui::Handler> hs;
        for (const auto& b : it->second.bindings)
            if (b.target == obj && b.event == e) hs.push_back(b.handler);
        for (auto& h : hs) h(a);
        return !hs.empty();
    }

private:
    ui::WindowId window_;
};

// Routes the mouse events of the game's windows by the pixel that holds the
// pointer. Qt hands a window's event to the widget under its position rounded
// to a whole logical pixel, so on a scaled screen the last screen pixel of a
// control (78.5 at scale 2, where the control ends at 79) would go to the
// control beside or beneath it. Where the rounded pixel and the one holding
// the pointer lie in different widgets, the event goes to the widget of the
// holding pixel, as Qt would send it there (its click focus, its context
// menu), and so do the moves and the release of a press sent there. On an
// unscaled screen every position is whole and Qt routes everything.
class PixelRouter : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        const QEvent::Type t = ev->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick &&
            t != QEvent::MouseMove)
            return false;
        if (!obj->isWindowType()) return false;
        QWidget* top = gameWindowOf(static_cast<QWindow*>(obj));
        if (!top) return false;
        auto* m = static_cast<QMouseEvent*>(ev);
        if (pressed_ && pressed_->window() == top) {
            QWidget* to = pressed_;
            if (m->buttons() == Qt::NoButton) pressed_ = nullptr;
            sendTo(to, top, *m);
            return true;
        }
        pressed_ = nullptr;
        // Popups, grabs and modal windows keep Qt's own rules.
        if (QApplication::activePopupWidget() || QWidget::mouseGrabber() ||
            (QGuiApplication::modalWindow() && QGuiApplication::modalWindow() != obj))
            return false;
        const QPointF at = m->position();
        const QPoint held(pixelHolding(at.x()), pixelHolding(at.y()));
        QWidget* holder = widgetAt(top, held);
        if (hovered_ && hovered_ != holder) {
            // Qt's enter and leave tracking never saw the move routed there.
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(hovered_, &leave);
        }
        hovered_ = nullptr;
        if (held == at.toPoint() || widgetAt(top, at.toPoint()) == holder) return false;
        // Moves with a button held and releases go where the press went.
        if (t == QEvent::MouseButtonRelease || (t == QEvent::MouseMove && m->buttons() != Qt::NoButton)) return false;
        if (t == QEvent::MouseButtonPress && m->buttons() != m->button()) return false;
        // The press of a double click: Qt drops it too, the double click follows.
        if (t == QEvent::MouseButtonPress && (m->flags() & Qt::MouseEventCreatedDoubleClick)) return true;
        if (t == QEvent::MouseMove) {
            hovered_ = holder;
            sendTo(holder, top, *m);
            return true;
        }
        giveClickFocus(holder);
        pressed_ = holder;
        sendTo(holder, top, *m);
        if (holder && m->button() == Qt::RightButton && t == QEvent::MouseButtonPress) {
            QContextMenuEvent menu(QContextMenuEvent::Mouse, at.toPoint() - holder->mapTo(top, QPoint(0, 0)),
                                   m->globalPosition().toPoint(), m->modifiers());
            QCoreApplication::sendEvent(holder, &menu);
        }
        return true;
    }

private:
    static QWidget* gameWindowOf(QWindow* w) {
        for (const auto& [id, rec] : windows())
            if (rec.widget && rec.widget->windowHandle() == w) return rec.widget;
        return nullptr;
    }
    static QWidget* widgetAt(QWidget* top, QPoint p) {
        QWidget* c = top->childAt(p);
        return c ? c : top;
    }
    static void sendTo(QWidget* target, QWidget* top, QMouseEvent& m) {
        const QPointF local = m.position() - QPointF(target->mapTo(top, QPoint(0, 0)));
        QMouseEvent routed(m.type(), local, m.position(), m.globalPosition(), m.button(), m.buttons(), m.modifiers(),
                           m.pointingDevice());
        routed.setTimestamp(m.timestamp());
        QCoreApplication::sendEvent(target, &routed);
        m.setAccepted(routed.isAccepted());
    }
    // The focus a click gives: the first widget from the one clicked up to
    // its window that takes focus by a click.
    static void giveClickFocus(QWidget* w) {
        for (; w; w = w->parentWidget()) {
            if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
                w->setFocus(Qt::MouseFocusReason);
                return;
            }
            if (w->isWindow()) return;
        }
    }
    QPointer<QWidget> pressed_;  // took a press routed here: its moves and release follow
    QPointer<QWidget> hovered_;  // took a move routed here
};

void routeByHeldPixels() {
    static PixelRouter router;
    static bool installed = false;
    if (installed) return;
    installed = true;
    QCoreApplication::instance()->installEventFilter(&router);
}

std::map<ui::WindowId, std::unique_ptr<EventBridge>>& bridges() {
    static std::map<ui::WindowId, std::unique_ptr<EventBridge>> b;
    return b;
}

QMenuBar* menuBarOf(QWidget* top) {
    if (auto* mw = qobject_cast<QMainWindow*>(top)) return mw->menuBar();
    return top->findChild<QMenuBar*>();
}

// The menu bar shows while any of its menus shows.
void refreshMenuBar(QWidget* top) {
    QMenuBar* bar = menuBarOf(top);
    if (!bar) return;
    bool any = false;
    for (QAction* a : bar->actions())
        if (a->isVisible()) any = true;
    bar->setVisible(any);
}

// Menus come from a plain text beside the window definition, one entry a
// line, nesting by two spaces:  "menu 窗口", "item 标题 | check checked",
// "sep", "popup 右键". Flags: check, checked, hidden, disabled.
void buildMenus(QWidget* top, const std::string& definitionText) {
    auto* mw = qobject_cast<QMainWindow*>(top);
    std::vector<std::pair<int, QMenu*>> stack;  // indent, menu
    QStringList lines = QString::fromUtf8(definitionText).split('\n');
    for (QString line : lines) {
        line.remove('\r');
        if (line.trimmed().isEmpty() || line.trimmed().startsWith('#')) continue;
        int indent = 0;
        while (indent < line.size() && line[indent] == ' ') ++indent;
        QString body = line.mid(indent);
        QString flags;
        if (int bar = body.lastIndexOf(" | "); bar >= 0) {
            flags = body.mid(bar + 3);
            body = body.left(bar);
        }
        QString kind = body.section(' ', 0, 0);
        QString name = body.section(' ', 1);
        while (!stack.empty() && stack.back().first >= indent) stack.pop_back();
        QMenu* parent = stack.empty() ? nullptr : stack.back().second;
        QStringList fl = flags.split(' ', Qt::SkipEmptyParts);
        if (kind == "menu" || kind == "popup") {
            QMenu* m = nullptr;
            if (parent) {
                m = parent->addMenu(name);
            } else if (kind == "menu" && mw) {
                m = mw->menuBar()->addMenu(name);
            } else {
                m = new QMenu(name, top);
            }
            m->setObjectName(name);
            if (fl.contains("hidden")) m->menuAction()->setVisible(false);
            if (fl.contains("disabled")) m->menuAction()->setEnabled(false);
            stack.push_back({indent, m});
        } else if (kind == "sep" && parent) {
            parent->addSeparator();
        } else if (kind == "item" && parent) {
            QAction* a = parent->addAction(name);
            a->setObjectName(name);
            if (fl.contains("check") || fl.contains("checked")) a->setCheckable(true);
            if (fl.contains("checked")) a->setChecked(true);
            if (fl.contains("hidden")) a->setVisible(false);
            if (fl.contains("disabled")) a->setEnabled(false);
        }
    }
}

}  // namespace

void showsPlainText(QLabel* l) {
    l->setTextFormat(Qt::PlainText);
    l->setOpenExternalLinks(false);
    l->setTextInteractionFlags(l->textInteractionFlags() & ~(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard));
}

QWidget* windowWidget(ui::WindowId w) {
    auto it = windows().find(w);
    return it == windows().end() ? nullptr : it->second.widget.data();
}

ui::WindowId windowOf(QWidget* widget) {
    QWidget* top = widget ? widget->window() : nullptr;
    for (auto& [id, rec] : windows())
        if (rec.widget == top) return id;
    return 0;
}

namespace {

// Remembers, in one walk of the window, every name that finds an object the
// one match of its kind, as findControl below would find it: a widget by its
// object name first, a menu by its title where no widget has the name, an
// action by its object name or caption where neither has. A window is bound
// by hundreds of names, and a search for each walks every object.
void rememberEveryName(QWidget* top, WindowRec& rec) {
    struct Tally {
        QObject* found = nullptr;
        int matches = 0;
        void add(QObject* o) {
            if (!matches++) found = o;
        }
    };
    std::map<QString, Tally> widgets, menus, actions;
    for (QWidget* c : top->findChildren<QWidget*>())
        if (!c->objectName().isEmpty()) widgets[c->objectName()].add(c);
    for (QMenu* m : top->findChildren<QMenu*>()) menus[m->title().remove('&')].add(m);
    for (QAction* a : top->findChildren<QAction*>()) {
        const QString caption = plainText(a);
        actions[caption].add(a);
        if (a->objectName() != caption) actions[a->objectName()].add(a);
    }
    auto remember = [&](const std::map<QString, Tally>& kind, WindowRec::How how, auto&& takenBefore) {
        for (const auto& [n, t] : kind)
            if (t.matches == 1 && !n.isEmpty() && n != top->objectName() && !takenBefore(n)) {
                const std::string key = g(n);
                if (q(key) == n) rec.named.try_emplace(key, WindowRec::Named{t.found, how, n});  // GBK can write it
            }
    };
    remember(widgets, WindowRec::How::ObjectName, [](const QString&) { return false; });
    remember(menus, WindowRec::How::MenuTitle, [&](const QString& n) { return widgets.count(n) > 0; });
    remember(actions, WindowRec::How::ActionName,
             [&](const QString& n) { return widgets.count(n) > 0 || menus.count(n) > 0; });
}

// A name given to a control at run time (a menu, a menu item, an item's new
// caption) may now find another control than the one remembered for it, or
// one where none was; no other name changes what it finds.
void forgetName(ui::WindowId w, const std::string& name) {
    auto it = windows().find(w);
    if (it == windows().end()) return;
    std::string plain = name;  // a caption names its item without its '&'
    std::erase(plain, '&');
    it->second.named.erase(name);
    it->second.named.erase(plain);
}

}  // namespace

QObject* findControl(ui::WindowId w, const std::string& name) {
    QWidget* top = windowWidget(w);
    if (!top) return nullptr;
    if (name.empty()) return top;
    // "menu > item" names an item of one menu where captions repeat.
    if (std::size_t sep = name.find(" > "); sep != std::string::npos) {
        QString menuTitle = q(name.substr(0, sep));
        QString item = q(name.substr(sep + 3));
        for (QMenu* m : top->findChildren<QMenu*>())
            if (m->title().remove('&') == menuTitle)
                for (QAction* a : m->actions())
                    if (plainText(a) == item) return a;
        return nullptr;
    }
    WindowRec& rec = windows()[w];
    if (!rec.allNamesRemembered) {
        rememberEveryName(top, rec);
        rec.allNamesRemembered = true;
    }
    // What was found before answers while it keeps its name and its window.
    if (auto it = rec.named.find(name); it != rec.named.end()) {
        const WindowRec::Named& f = it->second;
        QObject* c = f.found.data();
        bool inWindow = false;
        for (QObject* up = c ? c->parent() : nullptr; up && !inWindow; up = up->parent()) inWindow = up == top;
        if (inWindow && answersTo(c, f.how, f.name)) return asControl(c);
        rec.named.erase(it);
    }
    QString n = q(name);
    if (top->objectName() == n) return top;
    // Only what is the one match of its kind in the window is remembered.
    auto remember = [&](QObject* c, WindowRec::How how, qsizetype matches) {
        if (matches == 1) rec.named[name] = {c, how, n};
        return asControl(c);
    };
    if (auto* c = top->findChild<QWidget*>(n)) return remember(c, WindowRec::How::ObjectName, top->findChildren<QWidget*>(n).size());
    // Menus by title, actions by caption: the game names menu items so.
    const QList<QMenu*> menus = top->findChildren<QMenu*>();
    for (QMenu* m : menus)
        if (answersTo(m, WindowRec::How::MenuTitle, n))
            return remember(m, WindowRec::How::MenuTitle, std::count_if(menus.begin(), menus.end(), [&](QMenu* o) {
                                return answersTo(o, WindowRec::How::MenuTitle, n);
                            }));
    const QList<QAction*> actions = top->findChildren<QAction*>();
    for (QAction* a : actions)
        if (answersTo(a, WindowRec::How::ActionName, n))
            return remember(a, WindowRec::How::ActionName, std::count_if(actions.begin(), actions.end(), [&](QAction* o) {
                                return answersTo(o, WindowRec::How::ActionName, n);
                            }));
    return nullptr;
}

}  // namespace qtb

namespace ui {
using namespace qtb;

WindowId loadWindow(const std::string& definition, const std::function<void(WindowId)>& onCreated) {
    QFile f(QString::fromStdString(":/windows/" + definition + ".ui"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const std::unique_ptr<Loader> loader = makeLoader();
    QWidget* w = loader->load(&f, nullptr);
    if (!w) return 0;
    // Labels may show a level's title or a file name set at run time.
    for (QLabel* l : w->findChildren<QLabel*>()) showsPlainText(l);
    routeByHeldPixels();
    WindowId id = g_nextWindow++;
    windows()[id].widget = w;
    auto bridge = std::make_unique<EventBridge>(id);
    w->installEventFilter(bridge.get());
    bridges()[id] = std::move(bridge);
    if (auto menus = res::bytes("windows/" + definition + ".menu")) buildMenus(w, *menus);
    if (QMenuBar* bar = menuBarOf(w)) bar->setNativeMenuBar(false);
    refreshMenuBar(w);
    if (onCreated) onCreated(id);
    return id;
}

void showWindow(WindowId w) {
    if (QWidget* wd = windowWidget(w)) {
        wd->show();
        wd->activateWindow();
    }
}

bool isMaximized(WindowId w) {
    QWidget* wd = windowWidget(w);
    return wd && wd->isMaximized();
}

void hideWindow(WindowId w) {
    if (QWidget* wd = windowWidget(w)) wd->hide();
}

void showModal(WindowId w) {
    QWidget* wd = windowWidget(w);
    if (!wd) return;
    wd->setWindowModality(Qt::ApplicationModal);
    wd->setAttribute(Qt::WA_DeleteOnClose, false);
    if (auto* d = qobject_cast<QDialog*>(wd)) {
        d->exec();
        return;
    }
    QEventLoop loop;
    QObject::connect(wd, &QObject::destroyed, &loop, &QEventLoop::quit);
    wd->show();
    // The loop ends when the window hides (closed) or is destroyed, or when
    // the program is asked to end. It sleeps until the next event: a time
    // limit would make processEvents poll without ever waiting.
    while (wd && wd->isVisible() && !rt::endRequested()) {
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        wd = windowWidget(w);
    }
}

void closeWindow(WindowId w) {
    auto it = windows().find(w);
    if (it == windows().end()) return;
    QWidget* wd = it->second.widget;
    if (wd) {
        wd->close();
        wd->deleteLater();
    }
    windows().erase(it);
    if (auto b = bridges().find(w); b != bridges().end()) {
        b->second.release()->deleteLater();
        bridges().erase(b);
    }
}

bool windowExists(WindowId w) { return windowWidget(w) != nullptr; }

void activateWindow(WindowId w) {
    if (QWidget* wd = windowWidget(w)) {
        wd->activateWindow();
        QEvent ev(QEvent::WindowActivate);
        // Deliver it ourselves where the window system sends none (offscreen).
        if (!wd->isActiveWindow()) QApplication::sendEvent(wd, &ev);
    }
}

void bind(WindowId w, const std::string& control, Event e, Handler h) {
    QObject* o = findControl(w, control);
    auto it = windows().find(w);
    if (!o || it == windows().end()) return;
    it->second.bindings.push_back({o, e, h});
    if (auto* a = qobject_cast<QAction*>(o)) {
        // The game sets its check marks itself, as its commands decide; undo
        // the toggle Qt makes before it reports the click.
        if (e == Event::Click)
            QObject::connect(a, &QAction::triggered, [a, h] {
                if (a->isCheckable()) a->setChecked(!a->isChecked());
                h({});
            });
        return;
    }
    if (auto* bar = qobject_cast<QToolBar*>(o)) {
        // Entries are numbered by their place among the bar's actions,
        // separators included.
        auto entryOf = [bar](QAction* a) { return static_cast<int>(bar->actions().indexOf(a)); };
        if (e == Event::Click) {
            QObject::connect(bar, &QToolBar::actionTriggered, [h, entryOf](QAction* a) {
                EventArgs args;
                args.delta = entryOf(a);
                h(args);
            });
        } else if (e == Event::ButtonMenu) {
            for (QAction* a : bar->actions()) {
                QWidget* button = bar->widgetForAction(a);
                if (!button || a->isSeparator()) continue;
                button->setContextMenuPolicy(Qt::CustomContextMenu);
                QObject::connect(button, &QWidget::customContextMenuRequested, [h, entryOf, a, button](QPoint at) {
                    const QPoint inWindow = button->mapTo(button->window(), at);
                    EventArgs args;
                    args.delta = entryOf(a);
                    args.x = inWindow.x();
                    args.y = inWindow.y();
                    args.button = kRightButton;
                    h(args);
                });
            }
        }
        return;
    }
    if (e == Event::Click) {
        if (auto* b = qobject_cast<QAbstractButton*>(o)) {
            QObject::connect(b, &QAbstractButton::clicked, [h] { h({}); });
            return;
        }
    }
    if (e == Event::Changed) {
        if (auto* s = qobject_cast<QAbstractSlider*>(o)) {
            QObject::connect(s, &QAbstractSlider::valueChanged, [h](int v) {
                EventArgs a;
                a.delta = v;
                h(a);
            });
        } else if (auto* le = qobject_cast<QLineEdit*>(o)) {
            QObject::connect(le, &QLineEdit::textChanged, [h] { h({}); });
        } else if (auto* cb = qobject_cast<QComboBox*>(o)) {
            QObject::connect(cb, &QComboBox::currentIndexChanged, [h](int i) {
                EventArgs a;
                a.delta = i;
                h(a);
            });
        } else if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
            QObject::connect(tabs, &QTabWidget::currentChanged, [h](int i) {
                EventArgs a;
                a.delta = i;
                h(a);
            });
        }
        return;
    }
    if (auto* wd = qobject_cast<QWidget*>(o); wd && wd != windowWidget(w)) wd->installEventFilter(bridges()[w].get());
}

std::string caption(WindowId w) {
    QWidget* wd = windowWidget(w);
    return wd ? g(wd->windowTitle()) : std::string();
}

void setCaption(WindowId w, const std::string& text) {
    if (QWidget* wd = windowWidget(w)) wd->setWindowTitle(q(text));
}

bool controlExists(WindowId w, const std::string& name) { return findControl(w, name) != nullptr; }

void setVisible(WindowId w, const std::string& name, bool visible) {
    QObject* o = findControl(w, name);
    if (auto* a = qobject_cast<QAction*>(o)) {
        a->setVisible(visible);
        if (QWidget* top = windowWidget(w)) refreshMenuBar(top);
    } else if (auto* wd = qobject_cast<QWidget*>(o)) {
        wd->setVisible(visible);
    }
}

bool isVisible(WindowId w, const std::string& name) {
    QObject* o = findControl(w, name);
    if (auto* a = qobject_cast<QAction*>(o)) return a->isVisible();
    if (auto* wd = qobject_cast<QWidget*>(o)) return wd->isVisibleTo(wd->window()) || (wd->isWindow() && wd->isVisible());
    return false;
}

void setEnabled(WindowId w, const std::string& name, bool enabled) {
    QObject* o = findControl(w, name);
    if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(enabled);
    else if (auto* wd = qobject_cast<QWidget*>(o)) wd->setEnabled(enabled);
}

bool isEnabled(WindowId w, const std::string& name) {
    QObject* o = findControl(w, name);
    if (auto* a = qobject_cast<QAction*>(o)) return a->isEnabled();
    if (auto* wd = qobject_cast<QWidget*>(o)) return wd->isEnabled();
    return false;
}

void setChecked(WindowId w, const std::string& name, bool checked) {
    QObject* o = findControl(w, name);
    if (auto* a = qobject_cast<QAction*>(o)) {
        a->setCheckable(true);
        a->setChecked(checked);
    } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        b->setChecked(checked);
    }
}

bool toggleChecked(WindowId w, const std::string& name) {
    const bool on = !isChecked(w, name);
    setChecked(w, name, on);
    return on;
}

bool isChecked(WindowId w, const std::string& name) {
    QObject* o = findControl(w, name);
    if (auto* a = qobject_cast<QAction*>(o)) return a->isChecked();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->isChecked();
    return false;
}

void setText(WindowId w, const std::string& name, const std::string& textGbk) {
    QObject* o = findControl(w, name);
    QString t = q(textGbk);
    if (auto* l = qobject_cast<QLabel*>(o)) l->setText(t);
    else if (auto* e = qobject_cast<QLineEdit*>(o)) e->setText(t);
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(o)) pe->setPlainText(t);
    else if (auto* te = qobject_cast<QTextEdit*>(o)) te->setPlainText(t);
    else if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setText(t);
    else if (auto* a = qobject_cast<QAction*>(o)) {
        a->setText(t);
        forgetName(w, textGbk);  // captions name menu items
    } else if (auto* c = qobject_cast<QComboBox*>(o)) c->setEditText(t);
    else if (auto* gb = qobject_cast<QGroupBox*>(o)) gb->setTitle(t);
}

std::string text(WindowId w, const std::string& name) {
    QObject* o = findControl(w, name);
    if (auto* l = qobject_cast<QLabel*>(o)) return g(l->text());
    if (auto* e = qobject_cast<QLineEdit*>(o)) return g(e->text());
    if (auto* pe = qobject_cast<QPlainTextEdit*>(o)) return g(pe->toPlainText());
    if (auto* te = qobject_cast<QTextEdit*>(o)) return g(te->toPlainText());
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return g(b->text());
    if (auto* a = qobject_cast<QAction*>(o)) return g(plainText(a));
    if (auto* c = qobject_cast<QComboBox*>(o)) return g(c->currentText());
    if (auto* gb = qobject_cast<QGroupBox*>(o)) return g(gb->title());
    return {};
}

void setFocus(WindowId w, const std::string& name) {
    if (auto* wd = qobject_cast<QWidget*>(findControl(w, name))) wd->setFocus(Qt::OtherFocusReason);
}

std::string focusedControl(WindowId w) {
    QWidget* top = windowWidget(w);
    QWidget* f = top ? top->focusWidget() : nullptr;
    return f ? g(f->objectName()) : std::string();
}

Rect geometry(WindowId w, const std::string& name) {
    auto* wd = qobject_cast<QWidget*>(findControl(w, name));
    if (!wd) return {};
    QRect r = wd->geometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

void setGeometry(WindowId w, const std::string& name, const Rect& r) {
    if (auto* wd = qobject_cast<QWidget*>(findControl(w, name))) wd->setGeometry(r.left, r.top, r.width, r.height);
}

namespace {

// What the window system adds around the client area.
QSize frameExtra(QWidget* wd) {
    QSize d = wd->frameGeometry().size() - wd->size();
    return {std::max(0, d.width()), std::max(0, d.height())};
}

// Whether the window system sizes a window by itself. A Wayland compositor
// sends a size with every change of a window's state, and Qt takes it for a
// window without a fixed size: sway sends the size the window was first
// shown at (the form's), or its tile, each time another window takes the
// focus or gives it back. An X window manager sizes a window only as the
// player asks.
bool windowSystemSizesWindows() { return QGuiApplication::platformName().startsWith(QStringLiteral("wayland")); }

// Whether the sizes the game sets are held against the window system: where
// the game has fixed the frame, and, where the window system sizes windows by
// itself, until the game makes the frame resizable. On X a frame stays
// resizable until the game fixes it.
bool holdsGameSize(const WindowRec& r) {
    return r.frame == WindowRec::Frame::Fixed || (r.frame == WindowRec::Frame::AsShown && windowSystemSizesWindows());
}

// Resizes the client area; when Qt sends no Resize event of its own (a hidden
// window), SizeChanged is delivered here, so every size set raises it.
void setClientSize(WindowId w, QSize client) {
    QWidget* wd = windowWidget(w);
    auto it = windows().find(w);
    if (!wd || it == windows().end()) return;
    client = client.expandedTo(QSize(1, 1));
    const int before = it->second.resizeEvents;
    const QSize old = wd->size();
    if (holdsGameSize(it->second)) wd->setFixedSize(client);
    else wd->resize(client);
    if (wd->size() != old && windows()[w].resizeEvents == before) bridges()[w]->deliver(wd, Event::SizeChanged, {});
}

QScreen* screenOf(QWidget* wd) {
    QScreen* s = wd ? wd->screen() : nullptr;
    return s ? s : QGuiApplication::primaryScreen();
}

WindowId g_mainWindow = 0;

// The monitor of the game's main window: Qt follows the window there as it
// is moved, by the game, the player or the window manager.
QScreen* gameScreen() { return screenOf(windowWidget(g_mainWindow)); }

// Where the game's screen begins on the desktop of all monitors.
QPoint gameScreenOrigin() {
    QScreen* s = gameScreen();
    return s ? s->geometry().topLeft() : QPoint();
}

}  // namespace

int windowWidth(WindowId w) {
    QWidget* wd = windowWidget(w);
    return wd ? wd->width() + frameExtra(wd).width() : 0;
}

int windowHeight(WindowId w) {
    QWidget* wd = windowWidget(w);
    return wd ? wd->height() + frameExtra(wd).height() : 0;
}

void setWindowWidth(WindowId w, int width) {
    if (QWidget* wd = windowWidget(w)) setClientSize(w, QSize(width - frameExtra(wd).width(), wd->height()));
}

void setWindowHeight(WindowId w, int height) {
    if (QWidget* wd = windowWidget(w)) setClientSize(w, QSize(wd->width(), height - frameExtra(wd).height()));
}

void maximizeWindow(WindowId w) {
    QWidget* wd = windowWidget(w);
    if (!wd) return;
    wd->setWindowState(wd->windowState() | Qt::WindowMaximized);
    // Where no window manager acts on the state (offscreen, a bare X
    // server) place and size are set here; a manager that does gives the
    // same: the window covers the screen's available area.
    QScreen* s = screenOf(wd);
    if (!s) return;
    const QRect area = s->availableGeometry();
    wd->move(area.topLeft());
    setClientSize(w, area.size() - frameExtra(wd));
}

void setMaximizeButton(WindowId w, bool shown) {
    QWidget* wd = windowWidget(w);
    if (!wd) return;
    Qt::WindowFlags f = wd->windowFlags() | Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    f.setFlag(Qt::WindowMaximizeButtonHint, shown);
    // setWindowFlags would hide and re-create the window; change it in place.
    wd->overrideWindowFlags(f);
    if (QWindow* h = wd->windowHandle()) h->setFlags(f);
}

bool hasMaximizeButton(WindowId w) {
    QWidget* wd = windowWidget(w);
    if (!wd) return false;
    Qt::WindowFlags f = wd->windowFlags();
    // Without CustomizeWindowHint the window has the system's full title bar.
    return !f.testFlag(Qt::CustomizeWindowHint) || f.testFlag(Qt::WindowMaximizeButtonHint);
}

void setResizableFrame(WindowId w, bool resizable) {
    QWidget* wd = windowWidget(w);
    auto it = windows().find(w);
    if (!wd || it == windows().end()) return;
    it->second.frame = resizable ? WindowRec::Frame::Resizable : WindowRec::Frame::Fixed;
    if (resizable) {
        wd->setMinimumSize(0, 0);
        wd->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        wd->setFixedSize(wd->size());
    }
}

bool hasResizableFrame(WindowId w) {
    auto it = windows().find(w);
    return it != windows().end() && it->second.frame != WindowRec::Frame::Fixed;
}

void setMainWindow(WindowId w) { g_mainWindow = w; }

int windowLeft(WindowId w) {
    QWidget* wd = windowWidget(w);
    return wd ? wd->frameGeometry().left() - gameScreenOrigin().x() : 0;
}

int windowTop(WindowId w) {
    QWidget* wd = windowWidget(w);
    return wd ? wd->frameGeometry().top() - gameScreenOrigin().y() : 0;
}

void moveWindow(WindowId w, int left, int top) {
    // QWidget::move places the frame's top-left corner for a window.
    if (QWidget* wd = windowWidget(w)) wd->move(gameScreenOrigin() + QPoint(left, top));
}

int screenWidth() {
    QScreen* s = gameScreen();
    return s ? s->size().width() : 0;
}

int screenHeight() {
    QScreen* s = gameScreen();
    return s ? s->size().height() : 0;
}

Rect screenFreeArea() {
    QScreen* s = gameScreen();
    if (!s) return {};
    const QRect free = s->availableGeometry().translated(-gameScreenOrigin());
    return {free.left(), free.top(), free.width(), free.height()};
}

double screenScale() {
    QScreen* s = gameScreen();
    return s ? s->devicePixelRatio() : 1.0;
}

void popupMenu(WindowId w, const std::string& menuTitle) {
    auto* a = qobject_cast<QAction*>(findControl(w, menuTitle));
    if (a && a->menu()) a->menu()->popup(QCursor::pos());
}

void popupMenuAt(WindowId w, const std::string& menuTitle, int x, int y) {
    auto* a = qobject_cast<QAction*>(findControl(w, menuTitle));
    QWidget* top = windowWidget(w);
    if (a && a->menu() && top) a->menu()->popup(top->mapToGlobal(QPoint(x, y)));
}

std::vector<std::string> menuItems(WindowId w, const std::string& menuTitle) {
    std::vector<std::string> items;
    auto* a = qobject_cast<QAction*>(findControl(w, menuTitle));
    QMenu* m = a ? a->menu() : nullptr;
    if (!m) return items;
    for (QAction* it : m->actions()) items.push_back(it->isSeparator() ? std::string("-") : g(plainText(it)));
    return items;
}

namespace {
struct RuntimeMenu {
    WindowId window = 0;
    QPointer<QMenu> menu;
};
std::map<MenuId, RuntimeMenu>& runtimeMenus() {
    static std::map<MenuId, RuntimeMenu> m;
    return m;
}

MenuId menuIdOf(WindowId w, QMenu* m) {
    if (!m) return 0;
    std::erase_if(runtimeMenus(), [](const auto& e) { return e.second.menu.isNull(); });
    for (auto& [id, r] : runtimeMenus())
        if (r.menu == m) return id;
    static MenuId next = 1;
    runtimeMenus()[next] = {w, m};
    return next++;
}

QMenu* menuOf(WindowId w, MenuId id) {
    auto it = runtimeMenus().find(id);
    if (it == runtimeMenus().end() || it->second.window != w) return nullptr;
    return it->second.menu;
}
}  // namespace

MenuId findMenu(WindowId w, const std::string& title) {
    auto* a = qobject_cast<QAction*>(findControl(w, title));
    return a ? menuIdOf(w, a->menu()) : 0;
}

MenuId addSubmenu(WindowId w, MenuId parent, const std::string& caption) {
    QMenu* p = menuOf(w, parent);
    if (!p) return 0;
    QMenu* m = p->addMenu(q(caption));
    m->setObjectName(q(caption));
    forgetName(w, caption);
    return menuIdOf(w, m);
}

void addMenuItem(WindowId w, MenuId parent, const std::string& caption, std::function<void()> onClick) {
    QMenu* p = menuOf(w, parent);
    if (!p) return;
    QAction* a = p->addAction(q(caption));
    a->setObjectName(q(caption));
    forgetName(w, caption);
    QObject::connect(a, &QAction::triggered, [onClick = std::move(onClick)] {
        if (onClick) onClick();
    });
}

void addMenuSeparator(WindowId w, MenuId parent) {
    if (QMenu* p = menuOf(w, parent)) p->addSeparator();
}

std::vector<MenuEntry> menuEntries(WindowId w, MenuId menu) {
    std::vector<MenuEntry> entries;
    QMenu* m = menuOf(w, menu);
    if (!m) return entries;
    for (QAction* a : m->actions())
        entries.push_back({a->isSeparator() ? std::string("-") : g(plainText(a)), menuIdOf(w, a->menu())});
    return entries;
}

void chooseMenuEntry(WindowId w, MenuId menu, int index) {
    QMenu* m = menuOf(w, menu);
    if (!m || index < 0 || index >= m->actions().size()) return;
    QAction* a = m->actions()[index];
    if (!a->menu() && !a->isSeparator() && a->isEnabled()) a->trigger();
}

Answer messageBox(const std::string& textGbk, const std::string& title, Icon icon, Buttons buttons) {
    if (g_messageBoxHook) return g_messageBoxHook({textGbk, title, icon, buttons});
    QMessageBox box;
    box.setWindowTitle(q(title));
    // A message may carry a site's reply or a file's name: its characters
    // are shown, never read as markup (no picture loaded, no link to follow).
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (QLabel* l : box.findChildren<QLabel*>()) showsPlainText(l);
    box.setText(q(textGbk));
    switch (icon) {
        case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
        case Icon::Error: box.setIcon(QMessageBox::Critical); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
    if (buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    if (buttons == Buttons::OkCancel) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Answer::Ok;
}

namespace {
QString qtFilter(const std::string& filter) {
    // "Levels|*.txt;*.xsb|All|*.*" -> "Levels (*.txt *.xsb);;All (*.*)"
    QStringList parts = q(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString pat = parts[i + 1];
        pat.replace(';', ' ');
        out << parts[i] + " (" + pat + ")";
    }
    return out.join(";;");
}
}  // namespace

std::string gamePathFromOutside(const std::string& native) {
    // A dialog shows bytes that are no UTF-8 as U+FFFD, and its path then
    // names no file: the name could not be read either.
    std::error_code ec;
    const bool unread = !cp::isUtf8(native) ||
                        (native.find("\uFFFD") != std::string::npos &&
                         !std::filesystem::exists(std::filesystem::symlink_status(native, ec)));
    if (unread) {
        messageBox(gbk("文件名无法读取（不是UTF-8编码的名称），无法使用此文件：\r\n") + cp::utf8ToGb18030(native),
                   gbk("文件名错误"), Icon::Error);
        return {};
    }
    if (!files::isNameable(native)) {
        messageBox(gbk("文件名中含有“\\”，无法使用此文件：\r\n") + cp::utf8ToGb18030(native), gbk("文件名错误"), Icon::Error);
        return {};
    }
    return files::fromNative(native);
}

std::string openFileDialog(const std::string& title, const std::string& filter, const std::string& folder) {
    if (g_fileDialogHook) return g_fileDialogHook(title);
    QString dir = folder.empty() ? QString() : QString::fromStdString(files::toNative(folder));
    QString f = QFileDialog::getOpenFileName(nullptr, q(title), dir, qtFilter(filter));
    return f.isEmpty() ? std::string() : gamePathFromOutside(f.toStdString());
}

std::string saveFileDialog(const std::string& title, const std::string& filter, const std::string& folder,
                           const std::string& defaultExtension, bool askReplace) {
    const std::string extension = defaultExtension.empty() ? std::string() : "." + defaultExtension;
    if (g_fileDialogHook) return withDefaultExtension(g_fileDialogHook(title), extension);
    QString dir = folder.empty() ? QString() : QString::fromStdString(files::toNative(folder));
    QFileDialog d(nullptr, q(title), dir, qtFilter(filter));
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    if (!askReplace) d.setOption(QFileDialog::DontConfirmOverwrite, true);
    // The dialog adds the extension before its overwrite question, so the
    // question names the file that will be written.
    if (!defaultExtension.empty()) d.setDefaultSuffix(q(defaultExtension));
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    // Not every dialog (a desktop's own) honours the default suffix.
    return withDefaultExtension(gamePathFromOutside(d.selectedFiles().first().toStdString()), extension);
}

std::string withDefaultExtension(const std::string& path, const std::string& extension) {
    if (path.empty() || files::fileNameOf(path).find('.') != std::string::npos) return path;
    return path + extension;
}

void setMessageBoxHook(std::function<Answer(const MessageBoxCall&)> hook) { g_messageBoxHook = std::move(hook); }
void setFileDialogHook(std::function<std::string(const std::string&)> hook) { g_fileDialogHook = std::move(hook); }

}  // namespace ui
