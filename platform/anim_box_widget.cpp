#include "platform/anim_box_widget.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/picture_data.h"
#include "platform/qt_bridge.h"

namespace qtb {
namespace {

std::map<anim::BoxId, QPointer<AnimBoxWidget>>& registry() {
    static std::map<anim::BoxId, QPointer<AnimBoxWidget>> r;
    return r;
}
anim::BoxId g_nextBox = 1;
anim::ObjectId g_nextObject = 1;  // never reused during a run
// The box's clock: automatic movement steps at most once a tick, however
// short the interval asked for, so a moving text stays readable.
constexpr int kClockMs = 10;

QFont fontOf(const AnimBoxWidget::Object& o) {
    QFont f(o.look.font.empty() ? q(cp::gbk("宋体")) : q(o.look.font));
    f.setPixelSize(std::max(1, o.look.fontPixels * o.look.zoom / 1000));
    f.setBold(o.look.bold);
    return f;
}

// Texts break at CR LF (or LF) and stand on lines one pixel taller than the
// font's pixel size, as the game's fixed-height Song face sets them, whatever
// face the system substitutes for it.
QStringList textLines(const std::string& text) {
    QString t = q(text);
    t.remove('\r');
    return t.split('\n');
}

int lineStep(const AnimBoxWidget::Object& o) { return std::max(1, o.look.fontPixels * o.look.zoom / 1000) + 1; }

}  // namespace

AnimBoxWidget::AnimBoxWidget(QWidget* parent) : QWidget(parent), id_(g_nextBox++) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    registry()[id_] = this;
}

AnimBoxWidget::~AnimBoxWidget() { registry().erase(id_); }

AnimBoxWidget* AnimBoxWidget::byId(anim::BoxId id) {
    auto it = registry().find(id);
    return it == registry().end() ? nullptr : it->second.data();
}

anim::ObjectId AnimBoxWidget::add(const anim::Template& t, int x, int y, const std::string& tag) {
    Object o;
    o.id = g_nextObject++;
    o.look = t;
    o.look.lifetimeMs = 0;
    o.x = x;
    o.y = y;
    o.tag = tag;
    if (!tag.empty()) byTag_[tag].push_back(o.id);  // the newest id: the list stays ascending
    objects_.push_back(std::move(o));
    anim::ObjectId id = objects_.back().id;
    if (t.lifetimeMs > 0) setLifetime(id, t.lifetimeMs);
    update();
    return id;
}

AnimBoxWidget::Object* AnimBoxWidget::find(anim::ObjectId id) {
    auto it = std::lower_bound(objects_.begin(), objects_.end(), id,
                               [](const Object& o, anim::ObjectId want) { return o.id < want; });
    return it != objects_.end() && it->id == id ? &*it : nullptr;
}

anim::ObjectId AnimBoxWidget::firstTagged(const std::string& tag) const {
    auto it = byTag_.find(tag);
    return it == byTag_.end() || it->second.empty() ? 0 : it->second.front();
}

std::vector<anim::ObjectId> AnimBoxWidget::tagged(const std::string& tag) const {
    auto it = byTag_.find(tag);
    return it == byTag_.end() ? std::vector<anim::ObjectId>{} : it->second;
}

void AnimBoxWidget::unindexTag(const Object& o) {
    if (o.tag.empty()) return;
    auto it = byTag_.find(o.tag);
    if (it == byTag_.end()) return;
    auto& ids = it->second;
    ids.erase(std::remove(ids.begin(), ids.end(), o.id), ids.end());
    if (ids.empty()) byTag_.erase(it);
}

void AnimBoxWidget::stopTimers(Object& o) {
    for (QTimer** t : {&o.lifeTimer, &o.moveTimer, &o.turnTimer}) {
        if (*t) {
            (*t)->stop();
            (*t)->deleteLater();
            *t = nullptr;
        }
    }
}

void AnimBoxWidget::remove(anim::ObjectId id) {
    Object* o = find(id);
    if (!o) return;
    stopTimers(*o);
    unindexTag(*o);
    objects_.erase(objects_.begin() + (o - objects_.data()));
    if (hovered == id) hovered = 0;
    update();
}

void AnimBoxWidget::removeAll() {
    for (auto& o : objects_) stopTimers(o);
    objects_.clear();
    byTag_.clear();
    hovered = 0;
    update();
}

QRect AnimBoxWidget::bounds(const Object& o) const {
    int x = static_cast<int>(std::lround(o.x)), y = static_cast<int>(std::lround(o.y));
    if (!o.look.text.empty()) {
        QFontMetrics fm(fontOf(o));
        const QStringList lines = textLines(o.look.text);
        int width = 0;
        for (const QString& line : lines) width = std::max(width, fm.horizontalAdvance(line));
        const int extra = std::max(0, fm.height() - lineStep(o));  // the last line's descent
        return {x, y, width, static_cast<int>(lines.size()) * lineStep(o) + extra};
    }
    int w = o.look.width > 0 ? o.look.width : o.look.picture.width();
    int h = o.look.height > 0 ? o.look.height : o.look.picture.height();
    return {x, y, w * o.look.zoom / 1000, h * o.look.zoom / 1000};
}

anim::ObjectId AnimBoxWidget::hitTest(int x, int y) const {
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
        if (bounds(*it).contains(x, y)) return it->id;
    return 0;
}

void AnimBoxWidget::setLifetime(anim::ObjectId id, int ms) {
    Object* o = find(id);
    if (!o) return;
    o->look.lifetimeMs = ms;
    if (o->lifeTimer) {
        o->lifeTimer->deleteLater();
        o->lifeTimer = nullptr;
    }
    if (ms <= 0) return;
    o->lifeTimer = new QTimer(this);
    o->lifeTimer->setSingleShot(true);
    connect(o->lifeTimer, &QTimer::timeout, this, [this, id] { remove(id); });
    o->lifeTimer->start(ms);
}

void AnimBoxWidget::startMovement(anim::ObjectId id, int step, int intervalMs) {
    Object* o = find(id);
    if (!o) return;
    if (o->moveTimer) {
        o->moveTimer->deleteLater();
        o->moveTimer = nullptr;
    }
    if (step == 0) return;
    o->moveTimer = new QTimer(this);
    connect(o->moveTimer, &QTimer::timeout, this, [this, id, step] {
        Object* m = find(id);
        if (!m) return;
        double a = m->look.angle * M_PI / 180.0;  // clockwise from up
        m->x += step * std::sin(a);
        m->y -= step * std::cos(a);
        if (!bounds(*m).intersects(rect())) {
            remove(id);
            return;
        }
        update();
    });
    o->moveTimer->start(std::max(kClockMs, intervalMs));
}

void AnimBoxWidget::startRotation(anim::ObjectId id, int degrees, int intervalMs) {
    Object* o = find(id);
    if (!o) return;
    stopRotation(id);
    o->turnTimer = new QTimer(this);
    connect(o->turnTimer, &QTimer::timeout, this, [this, id, degrees] {
        if (Object* m = find(id)) {
            m->look.angle = ((m->look.angle + degrees) % 360 + 360) % 360;
            update();
        }
    });
    o->turnTimer->start(std::max(1, intervalMs));
}

void AnimBoxWidget::stopRotation(anim::ObjectId id) {
    Object* o = find(id);
    if (o && o->turnTimer) {
        o->turnTimer->deleteLater();
        o->turnTimer = nullptr;
    }
}

void AnimBoxWidget::paintObject(QPainter& p, const Object& o) const {
    const anim::Template& look = o.look;
    if (look.transparency >= 100) return;
    const QRect r = bounds(o);
    const QImage* img = look.text.empty() ? pic::imageOf(look.picture) : nullptr;
    const bool turned = look.angle % 360 != 0 && look.turnsWithAngle;
    // The common sprite: opaque, unturned, at its picture's size.
    if (img && !turned && look.transparency <= 0 && r.size() == img->size()) {
        p.drawImage(r.topLeft(), *img);
        return;
    }
    p.save();
    p.setOpacity(1.0 - std::max(0, look.transparency) / 100.0);
    if (turned) {
        p.translate(r.center().x() + 0.5, r.center().y() + 0.5);
        p.rotate(look.angle);
        p.translate(-(r.center().x() + 0.5), -(r.center().y() + 0.5));
    }
    if (!look.text.empty()) {
        p.setFont(fontOf(o));
        p.setPen(QColor((look.textColour >> 16) & 0xFF, (look.textColour >> 8) & 0xFF, look.textColour & 0xFF));
        const QStringList lines = textLines(look.text);
        const int step = lineStep(o);
        for (int i = 0; i < lines.size(); ++i)
            p.drawText(QRect(r.left(), r.top() + i * step, r.width() + 1, r.height()), Qt::AlignLeft | Qt::AlignTop,
                       lines[i]);
    } else if (img) {
        p.drawImage(r, *img);
    }
    p.restore();
}

void AnimBoxWidget::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QRect exposed = e->rect();
    p.fillRect(rect(), backColour);
    if (const QImage* bg = pic::imageOf(background)) {
        if (backgroundTiled && !bg->isNull())
            p.fillRect(rect(), QBrush(*bg));
        else
            p.drawImage(0, 0, *bg);
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const auto& o : objects_)
        if (o.look.angle % 360 != 0 || bounds(o).intersects(exposed)) paintObject(p, o);
}

}  // namespace qtb
