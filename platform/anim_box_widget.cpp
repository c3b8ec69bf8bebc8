#include "platform/anim_box_widget.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>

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
    if (o.look.outlineColour >= 0) f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

QColor colourOf(int rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Texts break at CR LF (or LF) and stand on lines one pixel taller than the
// font's pixel size, as the game's fixed-height Song face sets them, whatever
// face the system substitutes for it.
QStringList textLines(const std::string& text) {
    QString t = q(text);
    t.remove('\r');
    return t.split('\n');
}

int lineStep(const AnimBoxWidget::Object& o) { return std::max(1, o.look.fontPixels * o.look.zoom / 1000) + 1; }

// The size a text takes, measured once for each text and font: every repaint
// and every change of an object asks for its bounds, and shaping a text costs
// far more than the lookup. The measures depend only on the text and the
// font, so they never go stale; the table is emptied when it grows large.
QSize textExtent(const AnimBoxWidget::Object& o) {
    static std::unordered_map<std::string, QSize> measured;
    constexpr std::size_t kMaxMeasured = 4096;
    const int pixels = std::max(1, o.look.fontPixels * o.look.zoom / 1000);
    std::string key = o.look.font;
    key += '\0';
    key += std::to_string(pixels);
    key += o.look.bold ? "b" : "n";
    key += o.look.outlineColour >= 0 ? "o" : "";  // unsmoothed
    key += '\0';
    key += o.look.text;
    if (auto it = measured.find(key); it != measured.end()) return it->second;
    QFontMetrics fm(fontOf(o));
    const QStringList lines = textLines(o.look.text);
    int width = 0;
    for (const QString& line : lines) width = std::max(width, fm.horizontalAdvance(line));
    const int extra = std::max(0, fm.height() - lineStep(o));  // the last line's descent
    const QSize size(width, static_cast<int>(lines.size()) * lineStep(o) + extra);
    if (measured.size() >= kMaxMeasured) measured.clear();
    measured.emplace(std::move(key), size);
    return size;
}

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
    updateObject(objects_.back());
    if (t.lifetimeMs > 0) setLifetime(id, t.lifetimeMs);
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
    updateObject(*o);
    objects_.erase(objects_.begin() + (o - objects_.data()));
    if (hovered == id) hovered = 0;
}

void AnimBoxWidget::removeMany(const std::vector<anim::ObjectId>& ids) {
    if (ids.empty()) return;
    std::vector<anim::ObjectId> sorted(ids);
    std::sort(sorted.begin(), sorted.end());
    const auto listed = [&](const Object& o) { return std::binary_search(sorted.begin(), sorted.end(), o.id); };
    for (auto& o : objects_)
        if (listed(o)) {
            stopTimers(o);
            unindexTag(o);
        }
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), listed), objects_.end());
    if (std::binary_search(sorted.begin(), sorted.end(), hovered)) hovered = 0;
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
    if (!o.look.text.empty()) return {QPoint(x, y), textExtent(o)};
    int w = o.look.width > 0 ? o.look.width : o.look.picture.width();
    int h = o.look.height > 0 ? o.look.height : o.look.picture.height();
    return {x, y, w * o.look.zoom / 1000, h * o.look.zoom / 1000};
}

QRect AnimBoxWidget::paintBounds(const Object& o) const {
    QRect r = bounds(o);
    if (o.look.angle % 360 != 0 && o.look.turnsWithAngle) {
        // Any turn stays inside the circle round the centre through the corners.
        const int half = static_cast<int>(std::ceil(std::hypot(r.width(), r.height()) / 2.0));
        const QPoint c = r.center();
        r = QRect(c.x() - half, c.y() - half, 2 * half + 1, 2 * half + 1);
    }
    return r.adjusted(-1, -1, 2, 2);
}

bool AnimBoxWidget::showsSomethingAt(const Object& o, int x, int y) const {
    if (o.look.transparency >= 100) return false;
    const QRect r = bounds(o);
    if (!r.contains(x, y)) return false;
    if (!o.look.text.empty()) return true;
    const QImage* img = pic::imageOf(o.look.picture);
    if (!img || img->isNull() || !img->hasAlphaChannel()) return true;
    // The picture's pixel under the point, the object's size and zoom undone.
    const int px = std::clamp(static_cast<int>((x - r.left()) * static_cast<long long>(img->width()) / r.width()), 0,
                              img->width() - 1);
    const int py = std::clamp(static_cast<int>((y - r.top()) * static_cast<long long>(img->height()) / r.height()), 0,
                              img->height() - 1);
    return qAlpha(img->pixel(px, py)) != 0;
}

anim::ObjectId AnimBoxWidget::hitTest(int x, int y) const {
    // A clear part of an object's picture lets the click through to what
    // shows there.
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
        if (showsSomethingAt(*it, x, y)) return it->id;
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
        updateObject(*m);
        double a = m->look.angle * M_PI / 180.0;  // clockwise from up
        m->x += step * std::sin(a);
        m->y -= step * std::cos(a);
        if (!bounds(*m).intersects(rect())) {
            remove(id);
            return;
        }
        updateObject(*m);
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
            updateObject(*m);
            m->look.angle = ((m->look.angle + degrees) % 360 + 360) % 360;
            updateObject(*m);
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

void AnimBoxWidget::paintObject(QPainter& p, const Object& o, bool wholeScale) const {
    const anim::Template& look = o.look;
    if (look.transparency >= 100) return;
    const QRect r = bounds(o);
    const QImage* img = look.text.empty() ? pic::imageOf(look.picture) : nullptr;
    const bool turned = look.angle % 360 != 0 && look.turnsWithAngle;
    // A picture at its own size on a screen of a whole scale is each of its
    // pixels repeated, as sharp as at scale 1; smoothed where the screen's
    // pixels do not fall on the picture's (scale 1.5) or where the object is
    // drawn larger, smaller or turned, as at every scale.
    if (img) p.setRenderHint(QPainter::SmoothPixmapTransform, !wholeScale || turned || r.size() != img->size());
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
        const QStringList lines = textLines(look.text);
        const int step = lineStep(o);
        auto drawLines = [&](int dx, int dy) {
            for (int i = 0; i < lines.size(); ++i)
                p.drawText(QRect(r.left() + dx, r.top() + i * step + dy, r.width() + 1, r.height()),
                           Qt::AlignLeft | Qt::AlignTop, lines[i]);
        };
        if (look.outlineColour >= 0) {
            // The halo: the text once at each of the eight neighbouring pixels.
            p.setPen(colourOf(look.outlineColour));
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (dx != 0 || dy != 0) drawLines(dx, dy);
        }
        p.setPen(colourOf(look.textColour));
        drawLines(0, 0);
    } else if (img) {
        p.drawImage(r, *img);
    }
    p.restore();
}

void AnimBoxWidget::paintBackdrop(QPainter& p, const QRect& area) const {
    const QImage* bg = pic::imageOf(backdrop.picture);
    if (!backdrop.tiled) {
        p.fillRect(area, backColour);
        if (!bg) return;
        const QRect part = area.intersected(bg->rect());
        if (!part.isEmpty()) p.drawImage(part.topLeft(), *bg, part);
        return;
    }
    // A repeated window background: black under it, as the window's own
    // (opaque tiles cover every pixel of the area: the black would never show).
    const bool tiles = bg && !bg->isNull();
    if (!tiles || bg->hasAlphaChannel()) p.fillRect(area, Qt::black);
    if (!tiles) return;
    const int tw = bg->width(), th = bg->height();
    auto firstAt = [](int from, int origin, int step) {
        const int k = (from - origin) >= 0 ? (from - origin) / step : -((origin - from + step - 1) / step);
        return origin + k * step;
    };
    for (int y = firstAt(area.top(), backdrop.originY, th); y <= area.bottom(); y += th)
        for (int x = firstAt(area.left(), backdrop.originX, tw); x <= area.right(); x += tw) p.drawImage(x, y, *bg);
}

void AnimBoxWidget::paintEvent(QPaintEvent* e) {
    // Only the exposed region is painted again: a step changes a few cells of
    // a board that may be thousands of pixels wide.
    QPainter p(this);
    const QRegion region = e->region();
    const QRect exposed = region.boundingRect();
    p.setClipRegion(region);
    paintBackdrop(p, exposed);
    const qreal scale = paintScale(p);
    const bool wholeScale = scale == std::floor(scale);
    for (const auto& o : objects_)
        if (paintBounds(o).intersects(exposed)) paintObject(p, o, wholeScale);
    if (!objects_.empty()) reportFirstPaint(objectName());
}

// For the start benchmark (bench/game_memory_and_start.sh): with
// TOVIK_PAINT_MARK naming a box (UTF-8), the first paint of that box with
// something in it writes "painted" to standard output, once.
void AnimBoxWidget::reportFirstPaint(const QString& name) {
    static const char* const mark = std::getenv("TOVIK_PAINT_MARK");
    static bool reported = false;
    if (!mark || reported || name.toUtf8() != mark) return;
    reported = true;
    static const char line[] = "painted\n";
    [[maybe_unused]] const auto n = ::write(STDOUT_FILENO, line, sizeof line - 1);
}

}  // namespace qtb
