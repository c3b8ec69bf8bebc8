// Draws the 18 small flags of the answer submission window and writes them
// into resources/flags/<code>.png: 24 x 24 pictures, the flag 24 x 16 in the
// middle on a transparent ground. Simple drawings, not official artwork. Run
// it after changing a drawing:
//   ninja -C build make_flags && build/tools/make_flags resources
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Size of the flag's area in the units the drawings use. The bands are computed from it, but
// emblems stand at literal coordinates, so they would have to be moved by hand if it changed. As
// doubles they also keep divisions such as kH / 13 fractional.
constexpr double kW = 24, kH = 16;

// Splits 0xRRGGBB into its bytes: 0xDE2910 becomes (222, 41, 16).
QColor rgb(unsigned v) { return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); }

// Stacks bands from top to bottom, with heights in proportion to weights, or equal when none are
// given. If weights is not empty, it needs an entry for each colour. Weights 1, 2, 1 add up to 4
// and give heights of 4, 8 and 4.
void hBands(QPainter& p, const std::vector<unsigned>& colours, const std::vector<double>& weights = {}) {
    double total = 0;
    for (std::size_t i = 0; i < colours.size(); ++i) total += weights.empty() ? 1 : weights[i];
    double y = 0;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const double h = kH * (weights.empty() ? 1 : weights[i]) / total;
        p.fillRect(QRectF(0, y, kW, h), rgb(colours[i]));
        y += h;
    }
}

void vBands(QPainter& p, const std::vector<unsigned>& colours) {
    // The division is done in double, so three colours give 8 units each and other counts need not
    // divide 24.
    const double w = kW / colours.size();
    for (std::size_t i = 0; i < colours.size(); ++i) p.fillRect(QRectF(i * w, 0, w, kH), rgb(colours[i]));
}

// Returns a star with its tips at outer and its notches at inner. Angles are in degrees; as y
// grows downwards, the default turn of -90 puts the first tip straight up. Five points give ten
// corners, 36 degrees apart.
QPolygonF star(QPointF c, double outer, double inner, int points, double turn = -90) {
    QPolygonF poly;
    for (int i = 0; i < points * 2; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = (turn + i * 180.0 / points) * M_PI / 180.0;
        poly << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    return poly;
}

// Turns the outline off, as a pen would make small stars visibly fatter. The pen stays off
// afterwards, so a caller that wants a stroke next has to set one.
void fillPolygon(QPainter& p, const QPolygonF& poly, unsigned colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(colour));
    p.drawPolygon(poly);
}

void disc(QPainter& p, QPointF c, double r, unsigned colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(colour));
    p.drawEllipse(c, r, r);
}

// Five round petals around a centre: the blossoms of several flags.
void blossom(QPainter& p, QPointF c, double r, unsigned colour) {
    for (int i = 0; i < 5; ++i) {
        // The first petal points up and the others follow at 72 degrees. Petal centres lie at 0.55
        // r and petals have radius 0.45 r, so the blossom reaches exactly r. For r = 6 that leaves
        // a hole of radius 0.6 in the middle, which the callers cover with a disc.
        const double a = (-90 + i * 72) * M_PI / 180.0;
        disc(p, QPointF(c.x() + r * 0.55 * std::cos(a), c.y() + r * 0.55 * std::sin(a)), r * 0.45, colour);
    }
}

// The code becomes the file name. The draw function gets a painter whose origin is the flag's top
// left corner and which is clipped to kW x kH, so it may paint over the edges.
struct Flag {
    const char* code;
    std::function<void(QPainter&)> draw;
};

const std::vector<Flag>& flags() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<Flag> all = {
        {"CN", [](QPainter& p) {
             p.fillRect(QRectF(0, 0, kW, kH), rgb(0xDE2910));
             fillPolygon(p, star({4.5, 4.5}, 3.2, 1.25, 5), 0xFFDE00);
             for (QPointF c : {QPointF(8.5, 1.8), QPointF(10, 3.6), QPointF(10, 6), QPointF(8.5, 7.8)})
                 fillPolygon(p, star(c, 1.1, 0.45, 5), 0xFFDE00);
         }},
        {"TW", [](QPainter& p) {  // the blossom flag used at international games
             p.fillRect(QRectF(0, 0, kW, kH), rgb(0xFFFFFF));
             // Layers go from large to small: the blue disc hides where the petals meet, and the
             // white one leaves a blue ring 1 unit wide.
             blossom(p, {12, 7.5}, 6, 0xD52B1E);
             disc(p, {12, 7.5}, 2.2, 0x0038A8);
             disc(p, {12, 7.5}, 1.2, 0xFFFFFF);
         }},
        {"HK", [](QPainter& p) {
             p.fillRect(QRectF(0, 0, kW, kH), rgb(0xDE2910));
             blossom(p, {12, 8}, 6, 0xFFFFFF);
             disc(p, {12, 8}, 0.8, 0xDE2910);
         }},
        {"MO", [](QPainter& p) {
             p.fillRect(QRectF(0, 0, kW, kH), rgb(0x00785E));
             fillPolygon(p, QPolygonF({QPointF(12, 5.5), QPointF(15.5, 10), QPointF(12, 11.5), QPointF(8.5, 10)}),
                         0xFFFFFF);
             p.fillRect(QRectF(7, 12, 10, 1), rgb(0xFFFFFF));
             fillPolygon(p, star({12, 2.6}, 1.5, 0.6, 5), 0xFBD116);
             // The small stars mirror each other about the middle, x = 12: two stand 3.5 to the
             // sides and two 5.2.
             for (QPointF c : {QPointF(8.5, 3.6), QPointF(15.5, 3.6), QPointF(6.8, 5.4), QPointF(17.2, 5.4)})
                 fillPolygon(p, star(c, 1.0, 0.4, 5), 0xFBD116);
         }},
        {"AF", [](QPainter& p) {
             vBands(p, {0x000000, 0xD32011, 0x007A36});
             p.setPen(QPen(rgb(0xFFFFFF), 1));
             p.setBrush(Qt::NoBrush);
             // With half the pen width the ring reaches 3.3 from the centre, so it stays inside
             // the middle band, which runs from 8 to 16.
             p.drawEllipse(QPointF(12, 8), 2.8, 2.8);
         }},
        {"BG", [](QPainter& p) { hBands(p, {0xFFFFFF, 0x00966E, 0xD62612}); }},
        {"DE", [](QPainter& p) { hBands(p, {0x000000, 0xDD0000, 0xFFCE00}); }},
        {"FR", [](QPainter& p) { vBands(p, {0x0055A4, 0xFFFFFF, 0xEF4135}); }},
        {"DK", [](QPainter& p) {
             p.fillRect(QRectF(0, 0, kW, kH), rgb(0xC8102E));
             p.fillRect(QRectF(0, 6.5, kW, 3), rgb(0xFFFFFF));
             p.fillRect(QRectF(7, 0, 3, kH), rgb(0xFFFFFF));
         }},
        {"BR", [](QPainter& p) {
             p.fillRect(QRectF(0, 0, kW, kH), rgb(0x009C3B));
             fillPolygon(p, QPolygonF({QPointF(12, 1.5), QPointF(22, 8), QPointF(12, 14.5), QPointF(2, 8)}), 0xFFDF00);
             disc(p, {12, 8}, 3.8, 0x002776);
             p.setPen(QPen(rgb(0xFFFFFF), 0.8));
             // Qt counts arc angles in sixteenths of a degree, anticlockwise from the right. The
             // arc starts at 40 and spans 100 degrees, so it ends at 140 and is symmetric about
             // the top.
             p.drawArc(QRectF(7, 6, 10, 8), 40 * 16, 100 * 16);
         }},
        {"ES", [](QPainter& p) { hBands(p, {0xAA151B, 0xF1BF00, 0xAA151B}, {1, 2, 1}); }},
        {"AW", [](QPainter& p) {
             p.fillRect(QRectF(0, 0, kW, kH), rgb(0x418FDE));
             p.fillRect(QRectF(0, 10.5, kW, 1), rgb(0xFBE122));
             p.fillRect(QRectF(0, 12.5, kW, 1), rgb(0xFBE122));
             // The white star is slightly larger than the red one painted over it, and what sticks
             // out forms a white rim.
             fillPolygon(p, star({5, 4.5}, 3.6, 1.0, 4), 0xFFFFFF);
             fillPolygon(p, star({5, 4.5}, 2.8, 0.7, 4), 0xEF3340);
         }},
        {"BE", [](QPainter& p) { vBands(p, {0x000000, 0xFDDA24, 0xEF3340}); }},
        {"CZ", [](QPainter& p) {
             hBands(p, {0xFFFFFF, 0xD7141A});
             // Comes after the bands because it covers the left part of both; its tip touches
             // their border at the centre of the flag.
             fillPolygon(p, QPolygonF({QPointF(0, 0), QPointF(12, 8), QPointF(0, 16)}), 0x11457E);
         }},
        {"JP", [](QPainter& p) {
             p.fillRect(QRectF(0, 0, kW, kH), rgb(0xFFFFFF));
             disc(p, {12, 8}, 4.8, 0xBC002D);
         }},
        {"RU", [](QPainter& p) { hBands(p, {0xFFFFFF, 0x0039A6, 0xD52B1E}); }},
        {"IN", [](QPainter& p) {
             hBands(p, {0xFF9933, 0xFFFFFF, 0x138808});
             p.setPen(QPen(rgb(0x000080), 0.9));
             p.setBrush(Qt::NoBrush);
             // The ring has to be stroked before disc(), which switches the pen off.
             p.drawEllipse(QPointF(12, 8), 2.3, 2.3);
             disc(p, {12, 8}, 0.6, 0x000080);
         }},
        {"US", [](QPainter& p) {
             // Even stripes are red, so red is both first and last. The extra 0.05 of height
             // closes hairline gaps between stripes; the next stripe paints over it, and the clip
             // set in main cuts it off at the bottom.
             for (int i = 0; i < 13; ++i)
                 p.fillRect(QRectF(0, i * kH / 13, kW, kH / 13 + 0.05), rgb(i % 2 ? 0xFFFFFF : 0xB22234));
             // The blue field is seven stripes high, about 8.6 units. The dots end at 9.25 across
             // and 7.35 down, so they fit inside it.
             p.fillRect(QRectF(0, 0, 10, kH * 7 / 13), rgb(0x3C3B6E));
             for (int r = 0; r < 4; ++r)
                 for (int c = 0; c < 5; ++c) disc(p, QPointF(1.2 + c * 1.9, 1.2 + r * 1.9), 0.45, 0xFFFFFF);
         }},
    };
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Without an argument the path is taken relative to the current directory.
    const std::string root = argc > 1 ? argv[1] : "resources";
    for (const Flag& f : flags()) {
        QImage img(24, 24, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        // A new painter for each flag, so pens, brushes and clips left over from one drawing do
        // not reach the next.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        // Leaves (24 - 16) / 2 = 4 clear rows above and below. The clip is set after this move, so
        // its rectangle is in flag coordinates too.
        p.translate(0, 4);
        p.setClipRect(QRectF(0, 0, kW, kH));
        f.draw(p);
        p.setClipping(false);
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.setBrush(Qt::NoBrush);
        // Without antialiasing the one-pixel pen fills whole pixels: a rectangle of 23 x 15 from
        // the origin touches columns 0 to 23 and rows 0 to 15, just the flag's 24 x 16. Smoothed,
        // the line would be spread over neighbouring pixels.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawRect(0, 0, 23, 15);  // a thin frame, so white flags show their edge
        p.end();
        // The flags folder has to exist, as nothing here creates it. The picture format follows
        // from the .png ending.
        const std::string path = root + "/flags/" + f.code + ".png";
        if (!img.save(QString::fromStdString(path))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            // Stops at the first failure; flags written before it stay on disk.
            return 1;
        }
    }
    return 0;
}
