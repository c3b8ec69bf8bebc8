#include "platform/labels.h"

#include <QLabel>
#include <QPointer>

#include <map>

#include "platform/qt_bridge.h"

namespace ui {
namespace {

std::map<LabelId, QPointer<QLabel>>& labels() {
    static std::map<LabelId, QPointer<QLabel>> l;
    return l;
}
LabelId g_nextLabel = 1;

QLabel* labelOf(LabelId id) {
    auto it = labels().find(id);
    return it == labels().end() ? nullptr : it->second.data();
}

}  // namespace

LabelId copyLabel(WindowId w, const std::string& templateName) {
    auto* t = qobject_cast<QLabel*>(qtb::findControl(w, templateName));
    if (!t || !t->parentWidget()) return 0;
    auto* c = new QLabel(t->text(), t->parentWidget());
    c->setGeometry(t->geometry());
    c->setFont(t->font());
    c->setPalette(t->palette());
    c->setAlignment(t->alignment());
    c->setStyleSheet(t->styleSheet());
    c->setAutoFillBackground(t->autoFillBackground());
    c->setAttribute(Qt::WA_TransparentForMouseEvents, t->testAttribute(Qt::WA_TransparentForMouseEvents));
    c->setVisible(!t->isHidden());
    c->raise();
    const LabelId id = g_nextLabel++;
    labels()[id] = c;
    // Forget the id with its window.
    QObject::connect(c, &QObject::destroyed, [id] { labels().erase(id); });
    return id;
}

void setLabelText(LabelId id, const std::string& text) {
    if (QLabel* l = labelOf(id)) l->setText(qtb::q(text));
}

std::string labelText(LabelId id) {
    QLabel* l = labelOf(id);
    return l ? qtb::g(l->text()) : std::string();
}

void moveLabel(LabelId id, int left, int top) {
    if (QLabel* l = labelOf(id)) l->move(left, top);
}

Rect labelGeometry(LabelId id) {
    QLabel* l = labelOf(id);
    if (!l) return {};
    const QRect r = l->geometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

void setLabelVisible(LabelId id, bool visible) {
    if (QLabel* l = labelOf(id)) l->setVisible(visible);
}

bool labelVisible(LabelId id) {
    QLabel* l = labelOf(id);
    return l && l->isVisibleTo(l->window());
}

int labelFontPixels(LabelId id) {
    QLabel* l = labelOf(id);
    return l ? l->font().pixelSize() : 0;
}

}  // namespace ui
