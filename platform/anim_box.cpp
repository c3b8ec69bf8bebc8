/*
 * Gives the rest of the program a plain function interface to the animation box widgets, using
 * integer ids in place of pointers. Each call looks its box, and where needed its object, up
 * again; when either is gone, setters do nothing and getters return 0 or an empty value. Templates
 * are kept here, by window and name, and copyTemplate passes one to the widget to make an object.
 * Changes to an object's look go through changeObject, which takes care of repainting, while
 * lifetime, movement and rotation are left to the widget.
 */
#include "platform/anim_box.h"

#include <QPainter>

#include <algorithm>
#include <map>

#include "platform/anim_box_widget.h"
#include "platform/picture_data.h"
#include "platform/qt_bridge.h"

namespace anim {
using qtb::AnimBoxWidget;

namespace {

// Created at first use. References to entries of a std::map stay valid while other entries are
// added, which the setters below rely on.
std::map<ui::WindowId, std::map<std::string, Template>>& templates() {
    static std::map<ui::WindowId, std::map<std::string, Template>> t;
    return t;
}

AnimBoxWidget* box(BoxId id) { return AnimBoxWidget::byId(id); }

// The pointer belongs to the widget and is meant for use within the current call; callers keep the
// id instead.
AnimBoxWidget::Object* object(BoxId b, ObjectId id) {
    AnimBoxWidget* w = box(b);
    return w ? w->find(id) : nullptr;
}

// Changes an object and repaints what it covered before and covers after.
template <typename F>
void changeObject(BoxId b, ObjectId id, F f) {
    if (auto* o = object(b, id)) {
        // Has to come before f: once the fields are changed, the old area can no longer be worked
        // out from the object.
        box(b)->updateObject(*o);
        f(*o);
        box(b)->updateObject(*o);
    }
}

}  // namespace

BoxId findBox(ui::WindowId window, const std::string& controlName) {
    // qobject_cast gives null for a missing control and for one of another class, so both end as
    // 0.
    auto* w = qobject_cast<AnimBoxWidget*>(qtb::findControl(window, controlName));
    return w ? w->boxId() : 0;
}

Template getTemplate(ui::WindowId window, const std::string& name) {
    auto& byWindow = templates()[window];
    auto it = byWindow.find(name);
    // Returns a copy, or default values for an unknown name. Changes to the copy take effect only
    // through setTemplate.
    return it == byWindow.end() ? Template{} : it->second;
}

// Replaces the whole template, so single values set earlier by the functions below are lost; call
// this first.
void setTemplate(ui::WindowId window, const std::string& name, const Template& t) { templates()[window][name] = t; }

void setTemplatePicture(ui::WindowId window, const std::string& name, const pic::Picture& p) {
    // The index operator creates a missing template with default values, and the other fields of
    // an existing one are kept.
    templates()[window][name].picture = p;
}

void setTemplateSize(ui::WindowId window, const std::string& name, int width, int height) {
    Template& t = templates()[window][name];
    t.width = width;
    t.height = height;
}

void setTemplateZoom(ui::WindowId window, const std::string& name, int perMille) {
    templates()[window][name].zoom = perMille;
}

bool templateExists(ui::WindowId window, const std::string& name) {
    // Uses find and not the index operator, so that asking does not create an entry.
    auto w = templates().find(window);
    return w != templates().end() && w->second.count(name) > 0;
}

ObjectId copyTemplate(BoxId b, const std::string& templateName, int x, int y, const std::string& tag) {
    AnimBoxWidget* w = box(b);
    if (!w) return 0;
    // The window is derived from the box, so a template of the same name in another window is not
    // found.
    auto byWindow = templates().find(qtb::windowOf(w));
    if (byWindow == templates().end()) return 0;
    auto t = byWindow->second.find(templateName);
    if (t == byWindow->second.end()) return 0;
    // Position and tag belong to the new object and not to the template, so one template can serve
    // many objects.
    return w->add(t->second, x, y, tag);
}

void destroyObject(BoxId b, ObjectId id) {
    if (AnimBoxWidget* w = box(b)) w->remove(id);
}

void destroyObjects(BoxId b, const std::vector<ObjectId>& ids) {
    if (AnimBoxWidget* w = box(b)) w->removeMany(ids);
}

void destroyAll(BoxId b) {
    if (AnimBoxWidget* w = box(b)) w->removeAll();
}

int destroyTagged(BoxId b, const std::string& tag) {
    AnimBoxWidget* w = box(b);
    if (!w) return 0;
    // The ids are gathered before anything is removed, because removing while walking through
    // objects() would disturb the loop.
    std::vector<ObjectId> ids;
    if (tag.empty()) {  // untagged objects are not indexed
        for (const auto& o : w->objects())
            if (o.tag.empty()) ids.push_back(o.id);
    } else {
        ids = w->tagged(tag);
    }
    for (ObjectId id : ids) w->remove(id);
    return static_cast<int>(ids.size());
}

ObjectId findTagged(BoxId b, const std::string& tag) {
    AnimBoxWidget* w = box(b);
    // An empty tag finds nothing here, whereas destroyTagged takes it to mean the untagged
    // objects.
    return w && !tag.empty() ? w->firstTagged(tag) : 0;
}

int objectCount(BoxId b) {
    AnimBoxWidget* w = box(b);
    return w ? static_cast<int>(w->objects().size()) : 0;
}

ObjectId objectAt(BoxId b, int index) {
    AnimBoxWidget* w = box(b);
    // Negative values are refused before the cast below, which would turn them into huge indices.
    if (!w || index < 0 || index >= static_cast<int>(w->objects().size())) return 0;
    return w->objects()[static_cast<std::size_t>(index)].id;
}

bool objectExists(BoxId b, ObjectId id) { return object(b, id) != nullptr; }

std::string objectTag(BoxId b, ObjectId id) {
    auto* o = object(b, id);
    return o ? o->tag : std::string();
}

pic::Picture objectPicture(BoxId b, ObjectId id) {
    auto* o = object(b, id);
    // Text takes precedence over the picture, so an object with text yields an empty picture even
    // if it also holds one.
    return o && o->look.text.empty() ? o->look.picture : pic::Picture();
}

ObjectInfo objectInfo(BoxId b, ObjectId id) {
    // For a missing object these defaults are returned as they are, including zoom 1000; use
    // objectExists to tell the cases apart.
    ObjectInfo info;
    auto* o = object(b, id);
    if (!o) return info;
    // Position and size come from the bounds the widget computes, not from the stored x and y.
    QRect r = box(b)->bounds(*o);
    info.left = r.x();
    info.top = r.y();
    info.width = r.width();
    info.height = r.height();
    info.angle = o->look.angle;
    info.transparency = o->look.transparency;
    info.zoom = o->look.zoom;
    info.lifetimeMs = o->look.lifetimeMs;
    info.text = o->look.text;
    info.textColour = o->look.textColour;
    return info;
}

void setObjectPosition(BoxId b, ObjectId id, int x, int y) {
    changeObject(b, id, [&](auto& o) {
        o.x = x;
        o.y = y;
    });
}
void setObjectAngle(BoxId b, ObjectId id, int degrees) {
    // Brings any angle into 0..359. In C++ the remainder keeps the sign, so -90 stays -90, becomes
    // 270 by adding 360, and the second remainder leaves 270; 450 ends as 90.
    changeObject(b, id, [&](auto& o) { o.look.angle = (degrees % 360 + 360) % 360; });
}
void setObjectTransparency(BoxId b, ObjectId id, int percent) {
    // Values outside the percent range are limited, so 130 becomes 100, fully invisible.
    changeObject(b, id, [&](auto& o) { o.look.transparency = std::clamp(percent, 0, 100); });
}
void setObjectZoom(BoxId b, ObjectId id, int perMille) {
    // Negative factors become 0; there is no upper limit.
    changeObject(b, id, [&](auto& o) { o.look.zoom = std::max(0, perMille); });
}
void setObjectText(BoxId b, ObjectId id, const std::string& text) {
    // The picture is left in place, so setting "" makes the object show it again.
    changeObject(b, id, [&](auto& o) { o.look.text = text; });
}
void setObjectText(BoxId b, ObjectId id, const std::string& text, int rgb) {
    // Both fields change within one step, so the old and new areas are reported only once.
    changeObject(b, id, [&](auto& o) {
        o.look.text = text;
        o.look.textColour = rgb;
    });
}
void setObjectPicture(BoxId b, ObjectId id, const pic::Picture& p) {
    // On an object with text the picture is stored, but shows only after the text is cleared.
    changeObject(b, id, [&](auto& o) { o.look.picture = p; });
}

void setObjectLifetime(BoxId b, ObjectId id, int ms) {
    // Passed on by id without changeObject: the setting changes nothing visible at this moment.
    if (AnimBoxWidget* w = box(b)) w->setLifetime(id, ms);
}
void startMovement(BoxId b, ObjectId id, int stepPixels, int intervalMs) {
    // The direction is the object's angle, so setObjectAngle steers the movement.
    if (AnimBoxWidget* w = box(b)) w->startMovement(id, stepPixels, intervalMs);
}
void startRotation(BoxId b, ObjectId id, int degreesPerStep, int intervalMs) {
    if (AnimBoxWidget* w = box(b)) w->startRotation(id, degreesPerStep, intervalMs);
}
void stopRotation(BoxId b, ObjectId id) {
    if (AnimBoxWidget* w = box(b)) w->stopRotation(id);
}

void setBackdrop(BoxId b, const Backdrop& d) {
    if (AnimBoxWidget* w = box(b)) {
        w->backdrop = d;
        // Queues a repaint of the whole box; several changes in a row can be painted together.
        w->update();
    }
}

// The values are given by position as picture, tiled, originX, originY, so this and the next
// function depend on the field order of Backdrop.
void setBackgroundPicture(BoxId b, const pic::Picture& p) { setBackdrop(b, Backdrop{p, false, 0, 0}); }

void setBackgroundTiles(BoxId b, const pic::Picture& tile, int originX, int originY) {
    setBackdrop(b, Backdrop{tile, true, originX, originY});
}

Backdrop backdrop(BoxId b) {
    AnimBoxWidget* w = box(b);
    return w ? w->backdrop : Backdrop();
}

pic::Picture backgroundPicture(BoxId b) {
    AnimBoxWidget* w = box(b);
    if (!w) return {};
    // An untiled picture is returned at its own size, whatever the size of the box.
    if (!w->backdrop.tiled) return w->backdrop.picture;
    // An image without area cannot be painted on, so a box with no width or height gives an empty
    // picture.
    if (w->width() <= 0 || w->height() <= 0) return {};
    QImage img(w->size(), QImage::Format_RGB32);
    QPainter p(&img);
    w->paintBackdrop(p, img.rect());
    // The painter has to let go of the image before it is passed on.
    p.end();
    return pic::wrap(img);
}

void setBackgroundColour(BoxId b, int rgb) {
    if (AnimBoxWidget* w = box(b)) {
        // Splits 0xRRGGBB into its bytes: 0xFF8000 gives 255, 128, 0.
        w->backColour = QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        w->update();
    }
}

int boxWidth(BoxId b) {
    AnimBoxWidget* w = box(b);
    return w ? w->width() : 0;
}
int boxHeight(BoxId b) {
    AnimBoxWidget* w = box(b);
    return w ? w->height() : 0;
}
void setBoxSize(BoxId b, int width, int height) {
    if (AnimBoxWidget* w = box(b)) w->resize(std::max(0, width), std::max(0, height));
}

void repaintNow(BoxId b) {
    // Paints at once, before returning, unlike update(), which waits for the event loop.
    if (AnimBoxWidget* w = box(b)) w->repaint();
}

pic::Picture capture(BoxId b) {
    AnimBoxWidget* w = box(b);
    if (!w || w->width() <= 0 || w->height() <= 0) return {};
    QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is filled before the widget is drawn over it;
    // places the widget leaves transparent come out black.
    img.fill(Qt::black);
    w->render(&img);
    // Drops the alpha channel, so the result is an opaque picture in the same format as
    // backgroundPicture gives for tiles.
    return pic::wrap(img.convertToFormat(QImage::Format_RGB32));
}

std::string captureBmp(BoxId b) { return capture(b).toBmpBytes(); }

}  // namespace anim
