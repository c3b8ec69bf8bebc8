#pragma once
// Private to platform/: the user's input held while the game waits for
// something outside (a program, the desktop's screenshot portal).
#include <QObject>
#include <QPointer>
#include <QWindow>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

class QEvent;

namespace qtb {

// What the user does while the game waits. Nothing of it acts inside the
// wait: keys, clicks, the wheel and menu shortcuts are held and handed on, in
// the order they came, once the wait is over; a file dragged onto a window is
// refused, as a modal window refuses it; a request to close a window is held
// and carried out first when the wait is over. Input that came after a close
// that was carried out goes, as a window closed at once would never have seen
// it: the input to that window (its widgets, menus and shortcuts), and all of
// it when the close ends the program. A modal window opened meanwhile (a
// message box of a timer) takes its input as ever, while Qt keeps it from the
// windows beneath.
class WaitInputHold : public QObject {
public:
    WaitInputHold();
    ~WaitInputHold() override;

    // Ends the hold: the held closes are carried out now (a window that a
    // modal window blocks by then refuses its close, as ever), then the rest
    // is posted, to be handled in order by whichever loop runs next.
    void release();

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    struct HeldClose {
        QPointer<QWindow> window;
        std::size_t inputBefore;  // how much of the held input came before it
    };

    void hold(QObject* target, const QEvent& e);

    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
    std::vector<HeldClose> closes_;
    QPointer<QWindow> modalAtStart_;
};

}  // namespace qtb
