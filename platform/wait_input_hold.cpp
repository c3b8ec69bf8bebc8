#include "platform/wait_input_hold.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>

namespace qtb {

namespace {

// The object is the window, or one of its widgets, menus or actions.
bool belongsTo(const QObject* target, const QWindow* window) {
    if (!window) return false;
    for (const QObject* o = target; o; o = o->parent()) {
        if (o == window) return true;
        if (auto* w = qobject_cast<const QWidget*>(o); w && w->isWindow() && w->windowHandle() == window)
            return true;
    }
    return false;
}

// No window is left shown that keeps the program running, as the toolkit
// counts them when the last window closes: top-level windows that have
// no transient parent (no dialog of another window), and of widgets only
// those that quit on close (no tool window, menu or tip).
bool closesEndTheProgram() {
    if (!QGuiApplication::quitOnLastWindowClosed()) return false;
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (const QWindow* w : QGuiApplication::topLevelWindows()) {
        if (!w->isVisible() || w->transientParent() || w->type() == Qt::ToolTip) continue;
        const auto widget = std::find_if(widgets.begin(), widgets.end(),
                                         [w](const QWidget* x) { return x->windowHandle() == w; });
        if (widget != widgets.end() && !(*widget)->testAttribute(Qt::WA_QuitOnClose)) continue;
        return false;
    }
    return true;
}

}  // namespace

WaitInputHold::WaitInputHold() : modalAtStart_(QGuiApplication::modalWindow()) {
    QCoreApplication::instance()->installEventFilter(this);
}

WaitInputHold::~WaitInputHold() { QCoreApplication::instance()->removeEventFilter(this); }

void WaitInputHold::release() {
    QCoreApplication::instance()->removeEventFilter(this);
    std::vector<HeldClose> done;
    for (const HeldClose& c : closes_) {
        if (!c.window) continue;
        c.window->close();
        if (!c.window || !c.window->isVisible()) done.push_back(c);
    }
    // Closes that end the program end it with the last of them: what came
    // after that is never handled.
    const std::size_t endsAt = !done.empty() && closesEndTheProgram() ? done.back().inputBefore : held_.size();
    for (std::size_t i = 0; i < endsAt; ++i) {
        QPointer<QObject>& target = held_[i].first;
        std::unique_ptr<QEvent>& event = held_[i].second;
        const bool toAClosedWindow = std::any_of(done.begin(), done.end(), [&](const HeldClose& c) {
            return i >= c.inputBefore && belongsTo(target, c.window);
        });
        if (target && !toAClosedWindow) QCoreApplication::postEvent(target, event.release());
    }
    held_.clear();
}

bool WaitInputHold::eventFilter(QObject* obj, QEvent* e) {
    if (QGuiApplication::modalWindow() != modalAtStart_) return false;
    switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            hold(obj, *e);
            return true;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            // A drag that entered before the wait leaves its target.
            if (e->type() != QEvent::DragEnter && obj->isWindowType()) {
                QDragLeaveEvent leave;
                QCoreApplication::sendEvent(obj, &leave);
            }
            static_cast<QDropEvent*>(e)->setDropAction(Qt::IgnoreAction);
            e->ignore();
            return true;
        case QEvent::Close:
            // The window system's close reaches the window (QWindow)
            // first; a widget's own close() is the program's, not the
            // user's.
            if (auto* w = qobject_cast<QWindow*>(obj)) {
                if (std::none_of(closes_.begin(), closes_.end(), [w](const HeldClose& c) { return c.window == w; }))
                    closes_.push_back({w, held_.size()});
                e->ignore();
                return true;
            }
            return false;
        default:
            return false;
    }
}

void WaitInputHold::hold(QObject* target, const QEvent& e) {
    // Only the last of the moves in a row matters; a close between two
    // moves parts them.
    const std::size_t sinceClose = closes_.empty() ? 0 : closes_.back().inputBefore;
    if (e.type() == QEvent::MouseMove && held_.size() > sinceClose && held_.back().first == target &&
        held_.back().second->type() == QEvent::MouseMove)
        held_.pop_back();
    held_.emplace_back(target, std::unique_ptr<QEvent>(e.clone()));
}

}  // namespace qtb
