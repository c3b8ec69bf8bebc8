#include "platform/drop.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <vector>

#include "platform/files.h"
#include "platform/qt_bridge.h"

namespace drop {
namespace {

// Local files among the dropped data (native paths, the bytes of the disk's
// names); none when it carries no file. A name's bytes travel percent-encoded
// in the link and are taken from there: decoded as text, bytes that are no
// UTF-8 would become U+FFFD and name another file.
std::vector<std::string> droppedFiles(const QMimeData* m) {
    std::vector<std::string> paths;
    if (!m || !m->hasUrls()) return paths;
    for (const QUrl& url : m->urls()) {
        if (!url.isLocalFile()) continue;
        if (url.host().isEmpty())
            paths.push_back(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
        else
            paths.push_back(url.toLocalFile().toStdString());
    }
    return paths;
}

class DropFilter : public QObject {
public:
    explicit DropFilter(std::function<void(const std::string&)> receiver) : receiver_(std::move(receiver)) {}
    void setReceiver(std::function<void(const std::string&)> receiver) { receiver_ = std::move(receiver); }

    bool eventFilter(QObject* obj, QEvent* ev) override {
        switch (ev->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* d = static_cast<QDragMoveEvent*>(ev);
                if (droppedFiles(d->mimeData()).empty()) d->ignore();
                else d->acceptProposedAction();
                return true;
            }
            case QEvent::Drop: {
                auto* d = static_cast<QDropEvent*>(ev);
                const std::vector<std::string> paths = droppedFiles(d->mimeData());
                if (paths.empty()) {
                    d->ignore();
                    return true;
                }
                d->acceptProposedAction();
                // The receiver may open dialogs or replace this filter.
                QPointer<QObject> self(this);
                const auto receiver = receiver_;
                for (const std::string& p : paths) {
                    if (!self) break;
                    const std::string gamePath = ui::gamePathFromOutside(p);
                    if (!gamePath.empty()) receiver(gamePath);
                }
                return true;
            }
            default:
                return QObject::eventFilter(obj, ev);
        }
    }

private:
    std::function<void(const std::string&)> receiver_;
};

}  // namespace

void acceptFiles(ui::WindowId w, std::function<void(const std::string& gamePath)> receiver) {
    QWidget* widget = qtb::windowWidget(w);
    if (!widget) return;
    for (QObject* child : widget->children())
        if (auto* existing = dynamic_cast<DropFilter*>(child)) {
            existing->setReceiver(std::move(receiver));
            return;
        }
    auto* filter = new DropFilter(std::move(receiver));
    filter->setParent(widget);
    widget->installEventFilter(filter);
    widget->setAcceptDrops(true);
}

}  // namespace drop
