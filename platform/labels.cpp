#include "platform/labels.h"

#include <QLabel>
#include <QPointer>

#include <vector>

#include "platform/qt_bridge.h"

namespace ui {
namespace {

// By id (ids count up from 1 and are never given again): the ruler alone
// shows and hides hundreds of labels at each level.
std::vector<QPointer<QLabel>>& labels() {
    static std::vector<QPointer<QLabel>> l{nullptr};
    return l;
}

QLabel* labelOf(LabelId id) {
    return id > 0 && static_cast<std::size_t>(id) < labels().size() ? labels()[static_cast<std::size_t>(id)].data()
                                                                      : nullptr;
}

}  // namespace

LabelId copyLabel(WindowId w, const std::string& templateName) {
    auto* t = qobject_cast<QLabel*>(qtb::findControl(w, templateName));
    if (!t || !t->parentWidget()) return 0;
    // The copy takes the font and colours the template's style sheet gave it,
    // not the sheet itself: a sheet of its own is parsed and matched once per
    // label, and the ruler makes hundreds of copies at the start.
    t->ensurePolished();
    auto* c = new QLabel(t->parentWidget());
    qtb::showsPlainText(c);
    c->setText(t->text());
    c->setGeometry(t->geometry());
    c->setFont(t->font());
    c->setPalette(t->palette());
    c->setAlignment(t->alignment());
    c->setAutoFillBackground(t->autoFillBackground());
    c->setAttribute(Qt::WA_TransparentForMouseEvents, t->testAttribute(Qt::WA_TransparentForMouseEvents));
    c->setVisible(!t->isHidden());
    c->raise();
    const auto id = static_cast<LabelId>(labels().size());
    labels().emplace_back(c);  // forgotten with its window: the pointer clears itself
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
