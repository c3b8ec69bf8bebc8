/*
 * Moves text and pictures between the desktop clipboard and the program, whose strings are GBK
 * while Qt's are Unicode. Text reads go through clipboardText, which on X asks the owning program
 * first and turns to Qt only when told the text is elsewhere; systemText then evens out line ends
 * before conversion. Each such read also resets the too-long flag, which describes the latest read
 * alone. Without an application object there is no clipboard, and reads come back empty.
 */
#include "platform/clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPointer>

#include "platform/codepage.h"
#include "platform/picture_data.h"
#include "platform/qt_bridge.h"
#include "platform/runtime.h"
#include "platform/ui.h"
#include "platform/x_selection.h"

#include <xcb/xcb.h>

namespace {

QClipboard* board() { return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr; }

bool g_lastTextTooLong = false;

// A text longer than the reader takes is told as such: the player can copy
// less, where "no text" would ask for the same copy again.
void tellTooLong(bool selection) {
    // The shift below turns bytes into whole MB: 8388608 >> 20 is 8.
    const std::string what = selection ? gbk("选中的文本") : gbk("剪辑板中的文本");
    ui::messageBox(what + gbk("太长，超过 ") + std::to_string(xsel::kMaxTextBytes >> 20) + gbk(" MB，无法读取。请复制少一些再试。"),
                   gbk("文本太长"), ui::Icon::Error);
}

}  // namespace

namespace qtb {

QString clipboardText(bool selection) {
    g_lastTextTooLong = false;
    QClipboard* c = board();
    // Once the program is asked to end, no read is started, as one could wait on another program.
    if (!c || rt::endRequested()) return {};
    const QClipboard::Mode mode = selection ? QClipboard::Selection : QClipboard::Clipboard;
    // On X another program's text is asked of its owner once (see
    // platform/x_selection.h); what this program copied the toolkit has.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection()) {
        // The X server gives each client window ids made from its base and bits within its mask,
        // so these two numbers identify this program's windows.
        const xcb_setup_t* setup = xcb_get_setup(x11->connection());
        const xsel::OwnWindows own{setup->resource_id_base, setup->resource_id_mask};
        const xsel::TextRead read =
            xsel::readText(selection ? xsel::Selection::Primary : xsel::Selection::Clipboard, own, xsel::kAnswerWait,
                           rt::endSignalDescriptor());
        // NoText and TooLong are final answers; only Elsewhere goes on to Qt's own read below.
        switch (read.outcome) {
            case xsel::TextRead::Outcome::Text:
                return QString::fromUtf8(read.text.data(), static_cast<qsizetype>(read.text.size()));
            case xsel::TextRead::Outcome::NoText: return {};
            case xsel::TextRead::Outcome::TooLong:
                g_lastTextTooLong = true;
                tellTooLong(selection);
                return {};
            case xsel::TextRead::Outcome::Elsewhere: break;
        }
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
        // "a\rb" becomes "a\r\nb", while "a\r\n" stays. The size test comes first, so a CR at the
        // very end gets its LF without reading past it.
        if (s[i] == u'\r' && (i + 1 == s.size() || s[i + 1] != u'\n')) out += u'\n';
    }
    return out;
}

}  // namespace

// Reads the whole text, so it can also bring up the too-long message and changes what
// lastTextTooLong returns.
bool hasText() { return !qtb::clipboardText(false).isEmpty(); }

bool lastTextTooLong() { return g_lastTextTooLong; }

std::string text() { return qtb::g(systemText()); }

std::string text(const std::function<bool(std::string_view)>& blankLine) {
    constexpr char16_t kNoBreakSpace = 0x00A0;
    QString s = systemText();
    for (qsizetype start = 0; start < s.size();) {
        qsizetype end = s.indexOf(u'\n', start);
        if (end < 0) end = s.size();
        // Leaves the CR out of the line: for "ab\r\n" end is 3 and stop is 2.
        qsizetype stop = end > start && s[end - 1] == u'\r' ? end - 1 : end;
        QString line = s.mid(start, stop - start);
        if (line.contains(QChar(kNoBreakSpace))) {
            line.replace(QChar(kNoBreakSpace), u' ');
            // The callback sees the line with plain spaces already in it; only if it agrees does
            // the text change. One character replaces one, so end stays valid.
            if (blankLine(qtb::g(line))) s.replace(start, line.size(), line);
        }
        // On a last line without LF, end is the text's size, so this steps past it and ends the
        // loop.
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
    // Becomes null when the clipboard object is destroyed, so a later one is connected afresh, and
    // only once, while the count runs on. Changes before the first call go uncounted: compare two
    // results rather than reading one alone.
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
    // Lets change notices already queued arrive before the count is read. User input stays queued,
    // so no click or key is handled in the middle of the call.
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
    // Dropping alpha first gives wrap an image it need not scan for opacity.
    return pic::wrap(image.convertToFormat(QImage::Format_RGB32)).toBmpBytes();
}

bool setPicture(const std::string& pictureBytes) {
    QClipboard* c = board();
    if (!c) return false;
    QImage image;
    // Decoded before the clipboard is touched: bytes Qt cannot read leave its content in place.
    if (!image.loadFromData(reinterpret_cast<const uchar*>(pictureBytes.data()),
                            static_cast<int>(pictureBytes.size())))
        return false;
    c->setImage(image);
    return true;
}

}  // namespace clip
