#pragma once
// Private to platform/: the desktop's screenshot portal, for the screen
// capture where the window system gives no picture of the screen (a Wayland
// desktop, whose XWayland grabs are black).
#include <QDBusContext>
#include <QDBusMessage>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <cstddef>
#include <vector>

#include "platform/canvas.h"

namespace capture {

// The whole desktop as its screenshot portal (org.freedesktop.portal.Screenshot
// on the session bus) takes it, without asking the user to choose anything;
// the picture file it names is read through the game's picture reader within
// the limits of every picture (one larger than any picture can be is refused
// unread) and left where the desktop put it. Empty where no session bus or no
// portal is there, the portal refuses or the user declines, the file cannot be
// read, no answer comes within timeLimitMs (the request is then closed) or the
// program is asked to end, which ends the wait at once. The windows paint and
// their timers run meanwhile, whatever the bus does (nothing waits for it on
// the window's thread, its first connection included); the user's input
// waits until it is over.
pic::Picture portalScreenshot(int timeLimitMs);

// The portal's answer to one request: the Response signal of its Request
// object (response 0 is success, 1 the user declined, 2 anything else). It
// ends the loop that waits for it. The signal is listened for from any sender
// (naming the portal's well-known name would have Qt ask the bus for its
// owner and wait), so only an answer from the connection that answered the
// call itself (setPortal) counts: another program on the bus cannot name a
// picture in the portal's place. Answers that come before the call's reply
// are kept until it tells who the portal is.
class PortalAnswer : public QObject, protected QDBusContext {
    Q_OBJECT

public:
    explicit PortalAnswer(QEventLoop& loop) : loop_(loop) {}
    bool answered = false;
    uint response = 2;
    QVariantMap results;

    // The unique name of the connection that answered the call.
    void setPortal(const QString& uniqueName) {
        portal_ = uniqueName;
        for (const Early& e : early_)
            if (e.sender == portal_) {
                take(e.code, e.values);
                break;
            }
        early_.clear();
    }

public Q_SLOTS:
    void onResponse(uint code, const QVariantMap& values) {
        const QString sender = calledFromDBus() ? message().service() : QString();
        if (answered || sender.isEmpty()) return;
        if (portal_.isEmpty()) {
            if (early_.size() < kEarlyKept) early_.push_back({sender, code, values});
            return;
        }
        if (sender == portal_) take(code, values);
    }

private:
    struct Early {
        QString sender;
        uint code;
        QVariantMap values;
    };
    static constexpr std::size_t kEarlyKept = 8;

    void take(uint code, const QVariantMap& values) {
        answered = true;
        response = code;
        results = values;
        loop_.quit();
    }

    QEventLoop& loop_;
    QString portal_;
    std::vector<Early> early_;
};

}  // namespace capture
