// A stand-in for the desktop's screenshot portal, for the tests of the
// screen capture on a session bus of their own:
//   fake_screenshot_portal LOG ANSWER [PICTURE]
// It owns org.freedesktop.portal.Desktop and answers
// org.freedesktop.portal.Screenshot.Screenshot at /org/freedesktop/portal/desktop
// as xdg-desktop-portal does: the reply names the Request object made of the
// caller's unique name and its handle_token, and the Response signal comes
// from that object; here it is sent before the reply, as fast as a portal
// can answer, so that only a caller listening before it calls hears it.
// ANSWER is
//   picture   PICTURE's bytes written to "Screenshot.png" beside LOG, the
//             desktop's screenshot, and its file:// URI answered (response 0)
//   missing   response 0 with the URI of a file that is not there
//   declined  response 1, as when the user says no
//   never     no Response at all, as a portal still asking the user
//   forged    another connection on the bus sends a Response with PICTURE's
//             URI to the caller's Request object first, as any program on
//             the bus could; then the portal itself answers response 1
// It reports to LOG, a line each: "ready" once it owns the name,
// "screenshot TOKEN modal=B interactive=B" for a call, "close PATH" for a
// Close of a Request object.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QVariantMap>

#include <cstdio>

namespace {

QString g_log, g_answer, g_picture;

void report(const QString& line) {
    QFile f(g_log);
    if (f.open(QIODevice::Append)) f.write((line + QLatin1Char('\n')).toUtf8());
}

QString yesNo(const QVariant& v) { return v.toBool() ? QStringLiteral("true") : QStringLiteral("false"); }

// Every object of the portal: the desktop object's Screenshot method, and
// the Close of the Request objects it makes.
class Portal : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
        if (m.interface() == QLatin1String("org.freedesktop.portal.Request") && m.member() == QLatin1String("Close")) {
            report(QStringLiteral("close ") + m.path());
            bus.send(m.createReply());
            return true;
        }
        if (m.path() != QLatin1String("/org/freedesktop/portal/desktop") ||
            m.interface() != QLatin1String("org.freedesktop.portal.Screenshot") ||
            m.member() != QLatin1String("Screenshot") || m.arguments().size() != 2)
            return false;
        const QVariantMap options = qdbus_cast<QVariantMap>(m.arguments().at(1));
        const QString token = options.value(QStringLiteral("handle_token")).toString();
        report(QStringLiteral("screenshot ") + token + QStringLiteral(" modal=") +
               yesNo(options.value(QStringLiteral("modal"), true)) + QStringLiteral(" interactive=") +
               yesNo(options.value(QStringLiteral("interactive"), false)));
        QString sender = m.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString request = QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + QLatin1Char('/') + token;

        if (g_answer != QLatin1String("never")) {
            uint response = 0;
            QVariantMap results;
            const QString shot = QFileInfo(g_log).absoluteDir().filePath(QStringLiteral("Screenshot.png"));
            if (g_answer == QLatin1String("forged")) {
                QDBusConnection stranger =
                    QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stranger"));
                QVariantMap named;
                named.insert(QStringLiteral("uri"), QUrl::fromLocalFile(g_picture).toString());
                QDBusMessage forged = QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"),
                                                                 QStringLiteral("Response"));
                forged << 0u << named;
                stranger.send(forged);
                // A call's answer from the bus: the bus has taken the signal
                // first and passes it on first.
                stranger.interface()->serviceOwner(QStringLiteral("org.freedesktop.portal.Desktop"));
            }
            if (g_answer == QLatin1String("picture")) {
                QFile::remove(shot);
                QFile::copy(g_picture, shot);
                results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(shot).toString());
            } else if (g_answer == QLatin1String("missing")) {
                results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(shot + QStringLiteral(".gone")).toString());
            } else {
                response = 1;
            }
            QDBusMessage answer =
                QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            answer << response << results;
            bus.send(answer);
        }
        bus.send(m.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: fake_screenshot_portal LOG picture|missing|declined|never|forged [PICTURE]\n");
        return 2;
    }
    g_log = QString::fromLocal8Bit(argv[1]);
    g_answer = QString::fromLatin1(argv[2]);
    g_picture = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    QDBusConnection bus = QDBusConnection::sessionBus();
    Portal portal;
    if (!bus.isConnected() ||
        !bus.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                   QDBusConnection::SubPath) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "fake_screenshot_portal: no bus or the name is taken\n");
        return 1;
    }
    report(QStringLiteral("ready"));
    return app.exec();
}
