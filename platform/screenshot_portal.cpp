#include "platform/screenshot_portal.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/wait_input_hold.h"

namespace capture {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kObject = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshot = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const char* const kResponseSlot = SLOT(onResponse(uint,QVariantMap));

// The Request object the portal makes for a call with this token: named by
// the caller's unique name on the bus (":1.42" as "1_42") and the token.
QString requestPath(const QDBusConnection& bus, const QString& token) {
    QString sender = bus.baseService();
    if (sender.startsWith(QLatin1Char(':'))) sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return kObject + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

// The picture file the portal named, read as every picture from outside is.
pic::Picture readScreenshot(const QVariantMap& results) {
    const QUrl uri(results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile()) return {};
    const std::string native = uri.toLocalFile().toStdString();
    if (!files::isNameable(native)) return {};
    const auto bytes = files::readBytesWithin(files::fromNative(native), static_cast<std::size_t>(pic::kMaxBmpFileBytes));
    return bytes ? pic::Picture::fromBytes(*bytes) : pic::Picture();
}

// The session bus, connected to on a thread of its own: the first
// connection waits for the bus's answer to its hello, for as long as a bus
// that has stopped takes, and the window goes on meanwhile. Made once; a
// capture that comes while it is being made waits for it as for the portal.
struct SessionBus {
    std::mutex m;
    bool asked = false;
    std::optional<QDBusConnection> made;
};

// The connection once made (connected or not); nothing while it is being made.
std::optional<QDBusConnection> madeSessionBus() {
    // Lives as long as the process: the thread may still wait for the bus
    // as the process ends.
    static SessionBus* bus = new SessionBus;
    const std::lock_guard lock(bus->m);
    if (!bus->asked) {
        bus->asked = true;
        std::thread([] {
            const QDBusConnection connection = QDBusConnection::sessionBus();
            const std::lock_guard lock(bus->m);
            bus->made = connection;
        }).detach();
    }
    return bus->made;
}

// How often a capture looks whether the bus's connection is made.
constexpr int kBusLookMs = 20;

}  // namespace

pic::Picture portalScreenshot(int timeLimitMs) {
    if (!QCoreApplication::instance() || rt::endRequested() || timeLimitMs <= 0) return {};
    static int requests = 0;
    const QString token = QStringLiteral("tovik_capture_%1").arg(++requests);

    QEventLoop loop;
    PortalAnswer answer(loop);
    std::optional<QDBusConnection> bus = madeSessionBus();
    if (bus && !bus->isConnected()) return {};
    QString path;
    bool refused = false;
    std::unique_ptr<QDBusPendingCallWatcher> reply;
    // Asks the portal once the bus is there. Its Response signal is listened
    // for before the call (the portal may answer before its reply to the
    // call arrives), from any sender on the bus: the path names the game's
    // own connection and token, and a signal of a named sender would have Qt
    // ask the bus for the name's owner and wait for the answer. The answer
    // counts only from the connection that answers the call (PortalAnswer).
    const auto ask = [&] {
        path = requestPath(*bus, token);
        bus->connect(QString(), path, kRequest, QStringLiteral("Response"), &answer, kResponseSlot);
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kObject, kScreenshot, QStringLiteral("Screenshot"));
        call << QString() << QVariantMap{{QStringLiteral("handle_token"), token},
                                         {QStringLiteral("modal"), true},
                                         {QStringLiteral("interactive"), false}};
        reply = std::make_unique<QDBusPendingCallWatcher>(bus->asyncCall(call, timeLimitMs));
        QObject::connect(reply.get(), &QDBusPendingCallWatcher::finished, &loop, [&] {
            const QDBusPendingReply<QDBusObjectPath> handle = *reply;
            if (handle.isError()) {
                // No portal on the bus, or one without screenshots.
                refused = true;
                loop.quit();
                return;
            }
            answer.setPortal(handle.reply().service());
            // A portal older than the tokens names a Request object of its own.
            const QString named = handle.value().path();
            if (named != path && !answer.answered) {
                bus->disconnect(QString(), path, kRequest, QStringLiteral("Response"), &answer, kResponseSlot);
                path = named;
                bus->connect(QString(), path, kRequest, QStringLiteral("Response"), &answer, kResponseSlot);
            }
        });
    };
    // The bus still being connected to: looked at until it is.
    QTimer connecting;
    QObject::connect(&connecting, &QTimer::timeout, &loop, [&] {
        bus = madeSessionBus();
        if (!bus) return;
        connecting.stop();
        if (!bus->isConnected()) {
            refused = true;
            loop.quit();
            return;
        }
        ask();
    });
    if (bus) ask();
    else connecting.start(kBusLookMs);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(timeLimitMs);
    {
        qtb::WaitInputHold hold;
        // An end signal quits every running loop, this one too.
        loop.exec();
        if (!rt::endRequested()) hold.release();
    }
    if (path.isEmpty()) return {};  // the bus never answered
    bus->disconnect(QString(), path, kRequest, QStringLiteral("Response"), &answer, kResponseSlot);
    if (!answer.answered && !refused) {
        // The portal may still be asking the user: its question goes.
        bus->send(QDBusMessage::createMethodCall(kService, path, kRequest, QStringLiteral("Close")));
        return {};
    }
    if (rt::endRequested() || !answer.answered || answer.response != 0) return {};
    return readScreenshot(answer.results);
}

}  // namespace capture
