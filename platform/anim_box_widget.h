#pragma once
// Private to platform/: the widget behind an animation box. It paints its
// sprite records itself; the records and their API live in anim_box.h.
#include <QWidget>

namespace qtb {

class AnimBoxWidget : public QWidget {
    Q_OBJECT
public:
    explicit AnimBoxWidget(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

}  // namespace qtb
