// Draws the pictures of the level editor into resources/editor/: the 14
// tool-bar pictures (32 x 32 PNG) and the stone backdrop behind the editor
// (96 x 96 JPEG). Run it after changing a drawing:
//   ninja -C build make_editor_art && build/tools/make_editor_art resources
// The committed outputs are what the game carries; this is how they were made.
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// Side of the square icons in pixels. The lambdas in main hand it to the drawing functions, which
// place their shapes at fractions of it. Some pen widths and corner radii are fixed pixel counts,
// so they keep their thickness if this changes.
constexpr int S = 32;

const QColor kInk(40, 44, 52);
// Handed to box() by main instead of being read there, so the same crate can be drawn in another
// wood colour with the same edge.
const QColor kBoxWood(196, 140, 64);
const QColor kBoxEdge(120, 78, 30);
const QColor kGoalRed(210, 50, 50);
const QColor kWallBrick(150, 72, 52);
const QColor kMortar(200, 196, 186);
const QColor kPlayerBlue(52, 104, 196);

// Draws a figure in the square of side s whose top left corner is x, y. Since positions are
// fractions of s, main can also draw it smaller and shifted on top of a goal.
void player(QPainter& p, int x, int y, int s) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(246, 214, 176));
    p.drawEllipse(QRectF(x + s * 0.34, y + s * 0.06, s * 0.32, s * 0.32));
    p.setBrush(kPlayerBlue);
    QPainterPath body;
    body.moveTo(x + s * 0.22, y + s * 0.94);
    body.lineTo(x + s * 0.30, y + s * 0.44);
    body.lineTo(x + s * 0.70, y + s * 0.44);
    body.lineTo(x + s * 0.78, y + s * 0.94);
    body.closeSubpath();
    p.drawPath(body);
}

// The ring and the dot share the middle of the square: 0.28 + 0.44 / 2 and 0.43 + 0.14 / 2 both
// give 0.5.
void goal(QPainter& p, int x, int y, int s) {
    p.setPen(QPen(kGoalRed, s * 0.09));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(x + s * 0.28, y + s * 0.28, s * 0.44, s * 0.44));
    // With the ring's pen still on, the dot would grow by half the pen width, from a radius of
    // 0.07 s to 0.115 s.
    p.setPen(Qt::NoPen);
    p.setBrush(kGoalRed);
    p.drawEllipse(QRectF(x + s * 0.43, y + s * 0.43, s * 0.14, s * 0.14));
}

// The pen is centred on the rectangle's edge, so with an inset of 0.1 s and a pen of 0.07 s a
// margin of 0.065 s stays clear, about 2 pixels at s = 32.
void box(QPainter& p, int x, int y, int s, const QColor& wood) {
    const QRectF r(x + s * 0.1, y + s * 0.1, s * 0.8, s * 0.8);
    p.setPen(QPen(kBoxEdge, s * 0.07));
    p.setBrush(wood);
    p.drawRect(r);
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

// Mortar is laid over the whole area first and the bricks go on top with gaps, so the joints are
// simply the mortar left showing. At s = 32 a row is 7.5 pixels high and a full brick is 14 x 5.5.
void wall(QPainter& p, int x, int y, int s) {
    p.fillRect(QRectF(x + 1, y + 1, s - 2, s - 2), kMortar);
    p.setPen(Qt::NoPen);
    p.setBrush(kWallBrick);
    const double h = (s - 2) / 4.0;
    for (int row = 0; row < 4; ++row) {
        // Odd rows start a quarter of s further left, which staggers the joints. At s = 32 their
        // bricks begin at -8, 8 and 24, while even rows have two, at 0 and 16.
        const double off = (row % 2) ? -s * 0.25 : 0;
        for (double bx = off; bx < s; bx += s * 0.5) {
            QRectF brick(x + 1 + bx + 1, y + 1 + row * h + 1, s * 0.5 - 2, h - 2);
            // The first and last bricks of a shifted row reach past the mortar; the intersection
            // cuts them off at its edge, so they appear as half bricks.
            p.drawRect(brick.intersected(QRectF(x + 1, y + 1, s - 2, s - 2)));
        }
    }
}

void eraser(QPainter& p, int s) {
    p.save();
    // Moving the origin to the centre before rotating makes the eraser turn about the middle of
    // the icon. The rectangles below are therefore measured from the centre, and they meet at x =
    // 0.04 s. Negative angles turn anticlockwise.
    p.translate(s / 2.0, s / 2.0);
    p.rotate(-35);
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(236, 120, 150));
    p.drawRect(QRectF(-s * 0.36, -s * 0.16, s * 0.4, s * 0.32));
    p.setBrush(QColor(240, 240, 236));
    p.drawRect(QRectF(s * 0.04, -s * 0.16, s * 0.32, s * 0.32));
    p.restore();
}

void floppy(QPainter& p, int s) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(60, 90, 160));
    p.drawRoundedRect(QRectF(s * 0.12, s * 0.12, s * 0.76, s * 0.76), 3, 3);
    p.setBrush(QColor(235, 235, 235));
    // The upper plate starts on the body's top edge and the lower one ends on its bottom edge
    // (0.56 + 0.32 = 0.12 + 0.76), so both look cut into the body.
    p.drawRect(QRectF(s * 0.28, s * 0.12, s * 0.44, s * 0.28));
    p.drawRect(QRectF(s * 0.24, s * 0.56, s * 0.52, s * 0.32));
}

// Sheet with its upper right corner cut off, shared by report() and newLevel(). It leaves its own
// pen and brush set, so the callers choose a new pen before drawing on it.
void page(QPainter& p, int s, const QColor& paper) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(paper);
    QPainterPath path;
    path.moveTo(s * 0.2, s * 0.08);
    path.lineTo(s * 0.62, s * 0.08);
    path.lineTo(s * 0.8, s * 0.26);
    path.lineTo(s * 0.8, s * 0.92);
    path.lineTo(s * 0.2, s * 0.92);
    path.closeSubpath();
    p.drawPath(path);
}

void report(QPainter& p, int s) {
    page(p, s, QColor(250, 250, 240));
    p.setPen(QPen(QColor(40, 150, 60), 2.5));
    // The rows lie at 0.36, 0.54 and 0.72 of s. The pen changes twice per row: thick green for the
    // tick, thin ink for the line beside it, then back to green for the next tick.
    for (int i = 0; i < 3; ++i) {
        const double y = s * (0.36 + i * 0.18);
        p.drawLine(QPointF(s * 0.28, y), QPointF(s * 0.34, y + s * 0.06));
        p.drawLine(QPointF(s * 0.34, y + s * 0.06), QPointF(s * 0.44, y - s * 0.05));
        p.setPen(QPen(kInk, 1.5));
        p.drawLine(QPointF(s * 0.5, y), QPointF(s * 0.72, y));
        p.setPen(QPen(QColor(40, 150, 60), 2.5));
    }
}

void newLevel(QPainter& p, int s) {
    page(p, s, Qt::white);
    p.setPen(QPen(QColor(220, 160, 20), 3));
    // Both strokes cross at (0.5 s, 0.6 s) and reach 0.18 s to either side, so the plus sits in
    // the lower part of the page, below the cut corner.
    p.drawLine(QPointF(s * 0.5, s * 0.42), QPointF(s * 0.5, s * 0.78));
    p.drawLine(QPointF(s * 0.32, s * 0.6), QPointF(s * 0.68, s * 0.6));
}

void clearLevel(QPainter& p, int s) {
    p.setPen(QPen(QColor(120, 120, 120), 1.5));
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(QRectF(s * 0.12, s * 0.12, s * 0.76, s * 0.76));
    p.setPen(QPen(QColor(200, 40, 40), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.28, s * 0.28), QPointF(s * 0.72, s * 0.72));
    p.drawLine(QPointF(s * 0.72, s * 0.28), QPointF(s * 0.28, s * 0.72));
}

void clipboard(QPainter& p, int s) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(180, 130, 70));
    p.drawRoundedRect(QRectF(s * 0.18, s * 0.14, s * 0.64, s * 0.8), 3, 3);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(s * 0.26, s * 0.26, s * 0.48, s * 0.6));
    // The clip comes after the board because it has to overlap the board's top edge: it runs from
    // 0.06 s to 0.2 s and the board starts at 0.14 s.
    p.setBrush(QColor(150, 150, 160));
    p.drawRoundedRect(QRectF(s * 0.36, s * 0.06, s * 0.28, s * 0.14), 2, 2);
    for (int i = 0; i < 3; ++i) p.drawLine(QPointF(s * 0.32, s * (0.4 + i * 0.14)), QPointF(s * 0.68, s * (0.4 + i * 0.14)));
}

void testLevel(QPainter& p, int s) {
    p.setPen(QPen(QColor(20, 110, 40), 1.5));
    p.setBrush(QColor(60, 180, 80));
    p.drawEllipse(QRectF(s * 0.08, s * 0.08, s * 0.84, s * 0.84));
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    QPainterPath tri;
    // The corners average to x = 0.507 s and y = 0.5 s, so the triangle's weight lies almost on
    // the centre of the disc although its outline is further to the right.
    tri.moveTo(s * 0.4, s * 0.28);
    tri.lineTo(s * 0.72, s * 0.5);
    tri.lineTo(s * 0.4, s * 0.72);
    tri.closeSubpath();
    p.drawPath(tri);
}

void closeEditor(QPainter& p, int s) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(150, 100, 60));
    p.drawRect(QRectF(s * 0.2, s * 0.1, s * 0.46, s * 0.82));
    p.setBrush(QColor(240, 200, 60));
    p.drawEllipse(QRectF(s * 0.52, s * 0.5, s * 0.08, s * 0.08));
    p.setPen(QPen(QColor(200, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
    // The shaft starts on the door's right edge (0.2 + 0.46 = 0.66), and the two strokes of the
    // head end at the shaft's tip. At s = 32 the tip plus its round cap ends near 30.9, still
    // inside the picture.
    p.drawLine(QPointF(s * 0.66, s * 0.5), QPointF(s * 0.92, s * 0.5));
    p.drawLine(QPointF(s * 0.82, s * 0.4), QPointF(s * 0.92, s * 0.5));
    p.drawLine(QPointF(s * 0.82, s * 0.6), QPointF(s * 0.92, s * 0.5));
}

// Runs draw on a fresh transparent S x S image and saves the result as folder/name.png. The folder
// must exist already; a failed save comes back as false.
bool writeIcon(const QString& folder, const char* name, const std::function<void(QPainter&)>& draw) {
    QImage img(S, S, QImage::Format_ARGB32);
    // A new QImage holds uninitialised memory, so without this the parts not painted would show
    // random pixels.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    draw(p);
    // Painting is finished before the image is written out.
    p.end();
    return img.save(folder + "/" + name + ".png", "PNG");
}

// A light blue-grey stone texture that repeats without seams.
QImage stoneBackdrop() {
    constexpr int E = 96;
    QImage img(E, E, QImage::Format_RGB32);
    // The fixed seed makes each run give the same stones. Adding, removing or reordering the calls
    // to rng below changes the whole pattern.
    QRandomGenerator rng(20261214);
    img.fill(QColor(196, 204, 214));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < 70; ++i) {
        // Radii come out as 4 to 13 and shades as 180 to 219, since bounded(n) stops at n - 1. The
        // low alpha of 90 lets overlapping stones blend into each other and the ground.
        const double x = rng.bounded(E), y = rng.bounded(E), r = 4 + rng.bounded(10);
        const int shade = 180 + rng.bounded(40);
        QColor c(shade - 6, shade, std::min(255, shade + 10), 90);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // Nine copies, one tile apart, make a stone that leaves one edge come back in at the
        // opposite one. With x = 2 and r = 10 it covers -8 to 12; the copy at +96 covers 88 to 108
        // and so fills the right edge.
        for (int dx : {-E, 0, E})
            for (int dy : {-E, 0, E}) p.drawEllipse(QRectF(x + dx - r, y + dy - r, 2 * r, 1.4 * r));
    }
    p.end();
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt takes the options it knows, such as -platform, out of argc and argv here, so the folder
    // is looked for afterwards.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_editor_art <resources folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + "/editor";
    // Creates missing parent folders too. If this fails, the saves below fail and are reported
    // through ok.
    QDir().mkpath(folder);
    // The &= operator evaluates its right side even when ok is already false, so one failed
    // picture does not keep the rest from being drawn.
    bool ok = true;
    ok &= writeIcon(folder, "tool_player", [](QPainter& p) { player(p, 0, 0, S); });
    ok &= writeIcon(folder, "tool_goal", [](QPainter& p) { goal(p, 0, 0, S); });
    ok &= writeIcon(folder, "tool_box", [](QPainter& p) { box(p, 0, 0, S, kBoxWood); });
    ok &= writeIcon(folder, "tool_wall", [](QPainter& p) { wall(p, 0, 0, S); });
    // The goal goes first and the figure over it, at 24 pixels instead of 32, so that the ring
    // still shows on both sides of the body.
    ok &= writeIcon(folder, "tool_player_on_goal", [](QPainter& p) {
        goal(p, 0, 0, S);
        player(p, 4, 2, S - 8);
    });
    // Here the goal lies on top, since the crate would hide it. Its 20-pixel square at (6, 6) has
    // the same centre as the icon, and the green wood sets this crate apart from the plain one.
    ok &= writeIcon(folder, "tool_box_on_goal", [](QPainter& p) {
        box(p, 0, 0, S, QColor(120, 190, 90));
        goal(p, 6, 6, S - 12);
    });
    ok &= writeIcon(folder, "tool_erase", [](QPainter& p) { eraser(p, S); });
    ok &= writeIcon(folder, "tool_save", [](QPainter& p) { floppy(p, S); });
    ok &= writeIcon(folder, "tool_report", [](QPainter& p) { report(p, S); });
    ok &= writeIcon(folder, "tool_new", [](QPainter& p) { newLevel(p, S); });
    ok &= writeIcon(folder, "tool_clear", [](QPainter& p) { clearLevel(p, S); });
    ok &= writeIcon(folder, "tool_clipboard", [](QPainter& p) { clipboard(p, S); });
    ok &= writeIcon(folder, "tool_test", [](QPainter& p) { testLevel(p, S); });
    ok &= writeIcon(folder, "tool_close", [](QPainter& p) { closeEditor(p, S); });
    ok &= stoneBackdrop().save(folder + "/backdrop.jpg", "JPG", 80);
    if (!ok) std::fprintf(stderr, "make_editor_art: a picture could not be written\n");
    // Exit code 1 means a failed write, 2 a missing argument.
    return ok ? 0 : 1;
}
