#include "platform/clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPointer>

#include "platform/picture_data.h"
#include "platform/qt_bridge.h"
#include "platform/runtime.h"
#include "platform/x_selection.h"

#include <xcb/xcb.h>

namespace {

QClipboard* board() { return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr; }

}  // namespace

namespace qtb {

QString clipboardText(bool selection) {
    QClipboard* c = board();
    if (!c || rt::endRequested()) return {};
    const QClipboard::Mode mode = selection ? QClipboard::Selection : QClipboard::Clipboard;
    // On X another program's text is asked of its owner once (see
    // platform/x_selection.h); what this program copied the toolkit has.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection()) {
        const xcb_setup_t* setup = xcb_get_setup(x11->connection());
        const xsel::OwnWindows own{setup->resource_id_base, setup->resource_id_mask};
        const std::optional<std::string> utf8 =
            xsel::readText(selection ? xsel::Selection::Primary : xsel::Selection::Clipboard, own, xsel::kAnswerWait,
                           rt::endSignalDescriptor());
        if (utf8) return QString::fromUtf8(utf8->data(), static_cast<qsizetype>(utf8->size()));
    }
    return c->text(mode);
}

}  // namespace qtb

namespace clip {
namespace {

// The system's text with every lone CR followed by an LF.
QString systemText() {
    const QString s = qtb::clipboardText(false);
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        out += s[i];
        if (s[i] == u'\r' && (i + 1 == s.size() || s[i + 1] != u'\n')) out += u'\n';
    }
    return out;
}

}  // namespace

bool hasText() { return !qtb::clipboardText(false).isEmpty(); }

std::string text() { return qtb::g(systemText()); }

std::string text(const std::function<bool(std::string_view)>& blankLine) {
    constexpr char16_t kNoBreakSpace = 0x00A0;
    QString s = systemText();
    for (qsizetype start = 0; start < s.size();) {
        qsizetype end = s.indexOf(u'\n', start);
        if (end < 0) end = s.size();
        qsizetype stop = end > start && s[end - 1] == u'\r' ? end - 1 : end;
        QString line = s.mid(start, stop - start);
        if (line.contains(QChar(kNoBreakSpace))) {
            line.replace(QChar(kNoBreakSpace), u' ');
            if (blankLine(qtb::g(line))) s.replace(start, line.size(), line);
        }
        start = end + 1;
    }
    return qtb::g(s);
}

void setText(const std::string& gbkText) {
    if (QClipboard* c = board()) c->setText(qtb::q(gbkText));
}

void clear() {
    if (QClipboard* c = board()) c->clear();
}

unsigned long long changeCount() {
    static unsigned long long changes = 0;
    static QPointer<QClipboard> counted;
    QClipboard* c = board();
    if (c && counted != c) {
        counted = c;
        QObject::connect(c, &QClipboard::changed, c, [](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard) ++changes;
        });
    }
    return changes;
}

unsigned long long settledChangeCount() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return changeCount();
}

bool hasPicture() {
    QClipboard* c = board();
    if (!c) return false;
    const QMimeData* m = c->mimeData();
    return m && m->hasImage();
}

std::string pictureBmp() {
    QClipboard* c = board();
    if (!c) return {};
    const QImage image = c->image();
    if (image.isNull()) return {};
    return pic::wrap(image.convertToFormat(QImage::Format_RGB32)).toBmpBytes();
}

bool setPicture(const std::string& pictureBytes) {
    QClipboard* c = board();
    if (!c) return false;
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(pictureBytes.data()),
                            static_cast<int>(pictureBytes.size())))
        return false;
    c->setImage(image);
    return true;
}

}  // namespace clip
