#pragma once
// Private to platform/: the widget behind an animation box. It holds its
// objects as plain records and paints them in one pass; the API that reaches
// them is anim_box.h.
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/anim_box.h"

class QPainter;
class QTimer;

namespace qtb {

class AnimBoxWidget : public QWidget {
    Q_OBJECT
public:
    struct Object {
        anim::ObjectId id = 0;
        anim::Template look;  // picture, text, size, angle, ... as copied and changed since
        double x = 0, y = 0;
        std::string tag;
        QTimer* lifeTimer = nullptr;
        QTimer* moveTimer = nullptr;
        QTimer* turnTimer = nullptr;
    };

    explicit AnimBoxWidget(QWidget* parent = nullptr);
    ~AnimBoxWidget() override;

    anim::BoxId boxId() const { return id_; }
    static AnimBoxWidget* byId(anim::BoxId id);

    anim::ObjectId add(const anim::Template& t, int x, int y, const std::string& tag);
    void remove(anim::ObjectId id);
    void removeAll();
    // Objects stay in creation order, which is id order: found by a binary search.
    // Removes every object whose id is listed, in one pass over the objects.
    void removeMany(const std::vector<anim::ObjectId>& ids);
    Object* find(anim::ObjectId id);
    const std::vector<Object>& objects() const { return objects_; }
    // The first object (in drawing order) with this tag, 0 when none; from
    // the tag index, without a scan of the objects.
    anim::ObjectId firstTagged(const std::string& tag) const;
    // Every object with this tag, in drawing order.
    std::vector<anim::ObjectId> tagged(const std::string& tag) const;
    // Bounds as drawn (position, zoomed size or text extent).
    QRect bounds(const Object& o) const;
    // The pixels painting the object can touch: its bounds, turned about
    // their centre when it is turned, with a pixel of margin for smoothing.
    QRect paintBounds(const Object& o) const;
    // Repaints only what the object covers (before or after a change).
    void updateObject(const Object& o) { update(paintBounds(o)); }
    // The topmost object that shows something at a point (not a wholly
    // transparent object, not a clear pixel of its picture), 0 when none.
    anim::ObjectId hitTest(int x, int y) const;
    bool showsSomethingAt(const Object& o, int x, int y) const;
    void setLifetime(anim::ObjectId id, int ms);
    void startMovement(anim::ObjectId id, int step, int intervalMs);
    void startRotation(anim::ObjectId id, int degrees, int intervalMs);
    void stopRotation(anim::ObjectId id);

    anim::Backdrop backdrop;
    QColor backColour = QColor(0, 0, 0);
    // The back colour and the backdrop over a rectangle of the box.
    void paintBackdrop(QPainter& p, const QRect& area) const;
    anim::ObjectId hovered = 0;  // for object enter and leave

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    // wholeScale: the painter's device has a whole number of its pixels to
    // one of the box's (1, 2, 3).
    void paintObject(QPainter& p, const Object& o, bool wholeScale) const;
    static void reportFirstPaint(const QString& name);
    void stopTimers(Object& o);
    anim::BoxId id_;
    void unindexTag(const Object& o);
    std::vector<Object> objects_;
    // Tag -> ids of the objects carrying it, ascending (= drawing order).
    std::unordered_map<std::string, std::vector<anim::ObjectId>> byTag_;
};

}  // namespace qtb
