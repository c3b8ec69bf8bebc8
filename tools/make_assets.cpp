// Draws the default files the game carries and writes them into
// resources/ (the default skin, background, logo, default collection and the
// level-opened sound, the click markers). Run it after changing a drawing:
//   ninja -C build make_assets && build/tools/make_assets resources
// The committed outputs are what the game carries; this is how they were made.
#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/codepage.h"

namespace {

constexpr int S = 24;  // tile edge of the default skin

// Replaces the file whole, in binary so that no line end is changed on the way. A missing
// directory is not created: the file then fails to open and the result is false.
bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return bool(out);
}

// Low byte first, whatever the byte order of the machine: 0x1234 becomes 34 12. The BMP and WAV
// headers both need this order.
void put16(std::string& s, uint16_t v) {
    s += char(v & 0xFF);
    s += char(v >> 8);
}
void put32(std::string& s, uint32_t v) {
    put16(s, uint16_t(v & 0xFFFF));
    put16(s, uint16_t(v >> 16));
}

// A bottom-up 24-bit BMP with the 40-byte info header, rows padded to 4 bytes.
std::string bmp24(const QImage& img) {
    const int w = img.width(), h = img.height();
    // Rounds up to a multiple of 4: a width of 96 needs 288 bytes and stays so, a width of 113
    // needs 339 and takes 340.
    const int row = (w * 3 + 3) / 4 * 4;
    std::string s;
    s += "BM";
    // The pixels begin after 54 bytes, the 14 of the file header and the 40 of the info header.
    // The 96 x 96 skin comes to 54 + 288 * 96 = 27702 bytes.
    put32(s, uint32_t(54 + row * h));
    put32(s, 0);
    put32(s, 54);
    put32(s, 40);
    put32(s, uint32_t(w));
    // A positive height tells readers that the bottom row comes first, so it must agree with the
    // loop below, which runs y downwards.
    put32(s, uint32_t(h));
    put16(s, 1);
    put16(s, 24);
    put32(s, 0);
    put32(s, uint32_t(row * h));
    put32(s, 2835);
    put32(s, 2835);
    put32(s, 0);
    put32(s, 0);
    for (int y = h - 1; y >= 0; --y) {
        std::string line;
        for (int x = 0; x < w; ++x) {
            QRgb c = img.pixel(x, y);
            // BMP stores blue first. The resize after the loop fills the row up to its padded
            // length with zeros.
            line += char(qBlue(c));
            line += char(qGreen(c));
            line += char(qRed(c));
        }
        line.resize(row, '\0');
        s += line;
    }
    return s;
}

// ---- the skin ----

// A light floor: the black notices that cross the board read on it.
const QColor kFloor(214, 206, 186);
const QColor kFloorLine(194, 186, 166);
const QColor kBack(30, 34, 44);
const QColor kMarker(255, 0, 255);

// The draw functions leave their pen and brush set on the painter, so each one sets what it needs
// before it draws and none may count on what it finds.
void drawFloor(QPainter& p, QRect r) {
    p.fillRect(r, kFloor);
    p.setBrush(Qt::NoBrush);
    p.setPen(kFloorLine);
    // An outline reaches one pixel past the rectangle's width and height, hence one less on both.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(QColor(180, 172, 152));
    p.drawPoint(r.center());
}

// Lays its own floor first, so a player or crate is drawn straight on top of it. drawPlayer and
// drawCrate paint no ground and need a floor or goal under them.
void drawGoal(QPainter& p, QRect r) {
    drawFloor(p, r);
    // As a QRectF the centre of the first tile is (12, 12); QRect's own center() rounds it to (11,
    // 11).
    QPointF c = QRectF(r).center();
    // The glow reaches alpha 0 at radius 9, the radius of the ellipse it fills, so no rim shows.
    QRadialGradient glow(c, 9);
    glow.setColorAt(0, QColor(240, 170, 40, 200));
    glow.setColorAt(1, QColor(240, 170, 40, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, 9, 9);
    p.setPen(QPen(QColor(190, 110, 10), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 5, 5);
    p.setBrush(QColor(150, 80, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, 2, 2);
}

// Painted from back to front: each part covers the one before it, so the order of the steps
// matters.
void drawPlayer(QPainter& p, QRect r) {
    QRectF f(r);
    const double x = f.left(), y = f.top();
    p.setPen(Qt::NoPen);
    // shadow
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawEllipse(QRectF(x + 5, y + 19, 14, 4));
    // body
    QLinearGradient body(x, y + 10, x, y + 21);
    body.setColorAt(0, QColor(66, 135, 245));
    body.setColorAt(1, QColor(30, 80, 170));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(x + 6.5, y + 10, 11, 10.5), 4, 4);
    // head
    QRadialGradient head(QPointF(x + 11, y + 6), 6);
    head.setColorAt(0, QColor(255, 224, 189));
    head.setColorAt(1, QColor(226, 176, 130));
    p.setBrush(head);
    p.drawEllipse(QPointF(x + 12, y + 7), 4.6, 4.6);
    // cap, facing up
    p.setBrush(QColor(220, 50, 47));
    // Angles count in sixteenths of a degree, from three o'clock counter-clockwise, so this is the
    // upper half of the ellipse.
    p.drawChord(QRectF(x + 7.2, y + 2, 9.6, 8), 0, 180 * 16);
    p.drawRect(QRectF(x + 10, y + 1.2, 4, 2));
    // eyes
    p.setBrush(QColor(40, 30, 30));
    p.drawEllipse(QPointF(x + 10.3, y + 7.6), 0.9, 0.9);
    p.drawEllipse(QPointF(x + 13.7, y + 7.6), 0.9, 0.9);
}

// An alpha below 255 lets the ground show through the whole crate. The colours come by value
// because they are changed here, and before the gradient is made, as it keeps copies of them.
void drawCrate(QPainter& p, QRect r, QColor light, QColor dark, int alpha = 255) {
    QRectF b = QRectF(r).adjusted(2, 2, -2, -2);
    light.setAlpha(alpha);
    dark.setAlpha(alpha);
    QLinearGradient g(b.topLeft(), b.bottomRight());
    g.setColorAt(0, light);
    g.setColorAt(1, light.darker(125));
    p.setPen(QPen(dark, 1.5));
    p.setBrush(g);
    p.drawRoundedRect(b, 2, 2);
    QRectF inner = b.adjusted(3, 3, -3, -3);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(dark, 1.2));
    p.drawRect(inner);
    p.drawLine(inner.topLeft(), inner.bottomRight());
    p.drawLine(inner.topRight(), inner.bottomLeft());
    // The shine fades with the crate: 85 at alpha 255, 40 at alpha 120.
    QColor hi(255, 255, 255, alpha / 3);
    p.setPen(QPen(hi, 1));
    p.drawLine(b.topLeft() + QPointF(1.5, 1), b.topRight() + QPointF(-1.5, 1));
}

void drawBrickBody(QPainter& p, QRect r) {
    // Bricks repeat every tile, so quarters cut from different wall tiles
    // meet without a seam.
    p.fillRect(r, QColor(120, 72, 58));
    p.setPen(QColor(88, 50, 40));
    // Four rows of 6 pixels fill the 24 of a tile. The upright joints stand at 0 and 12 in even
    // rows and at 6 and 18 in odd ones; a step of 12 goes twice into a tile, so the pattern
    // carries on in the next one. Another tile size needs other numbers here.
    for (int row = 0; row < 4; ++row) {
        int y = r.top() + row * 6;
        p.drawLine(r.left(), y + 5, r.right(), y + 5);
        int offset = (row % 2) ? 6 : 0;
        for (int x = offset; x < S; x += 12) p.drawLine(r.left() + x, y, r.left() + x, y + 5);
    }
    // Drawn after the joints, so the light line runs unbroken over their upper ends.
    p.setPen(QColor(150, 96, 78));
    for (int row = 0; row < 4; ++row) {
        int y = r.top() + row * 6;
        p.drawLine(r.left(), y, r.right(), y);
    }
}

// One bit for each side, so that they can be joined with | into the edges of drawWall.
enum Edge { Top = 1, Bottom = 2, Left = 4, Right = 8 };

void drawWall(QPainter& p, QRect r, int edges, bool innerCorners) {
    drawBrickBody(p, r);
    const QColor lightEdge(196, 140, 112), darkEdge(60, 32, 26);
    // Where two sides meet the later fill wins: the dark right side takes the top right corner,
    // the dark bottom the bottom left one.
    if (edges & Top) p.fillRect(QRect(r.left(), r.top(), S, 2), lightEdge);
    if (edges & Left) p.fillRect(QRect(r.left(), r.top(), 2, S), lightEdge);
    // bottom() and right() are the last pixels inside the tile, so a strip 2 wide starts one
    // before them: 22 and 23 in the first tile.
    if (edges & Bottom) p.fillRect(QRect(r.left(), r.bottom() - 1, S, 2), darkEdge);
    if (edges & Right) p.fillRect(QRect(r.right() - 1, r.top(), 2, S), darkEdge);
    if (innerCorners) {
        // The floor shows in each corner where two walls meet round it.
        for (QPoint c : {r.topLeft(), QPoint(r.right() - 2, r.top()), QPoint(r.left(), r.bottom() - 2),
                         QPoint(r.right() - 2, r.bottom() - 2)}) {
            p.fillRect(QRect(c, QSize(3, 3)), kFloor);
        }
        // The lines run just outside the 3 x 3 patches, at 3 from the near sides and at 20 (23 -
        // 3) from the far ones, and meet at each patch's inner corner.
        p.setPen(darkEdge);
        p.drawLine(r.left(), r.top() + 3, r.left() + 3, r.top() + 3);
        p.drawLine(r.left() + 3, r.top(), r.left() + 3, r.top() + 3);
        p.drawLine(r.right() - 3, r.top() + 3, r.right(), r.top() + 3);
        p.drawLine(r.right() - 3, r.top(), r.right() - 3, r.top() + 3);
        p.setPen(lightEdge);
        p.drawLine(r.left(), r.bottom() - 3, r.left() + 3, r.bottom() - 3);
        p.drawLine(r.left() + 3, r.bottom() - 3, r.left() + 3, r.bottom());
        p.drawLine(r.right() - 3, r.bottom() - 3, r.right(), r.bottom() - 3);
        p.drawLine(r.right() - 3, r.bottom() - 3, r.right() - 3, r.bottom());
    }
}

QRect tile(int col, int row) { return QRect(col * S, row * S, S, S); }

// A sheet of 4 x 4 tiles, 96 x 96 pixels: things on plain floor in row 0, the same on goals in row
// 1 with a see-through crate at its end, walls in rows 2 and 3. Tiles (3, 0), (2, 3) and (3, 3)
// get no drawing and keep kBack; the marker pixels go into the last of them.
QImage makeSkin() {
    QImage img(4 * S, 4 * S, QImage::Format_RGB32);
    img.fill(kBack);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);

    drawFloor(p, tile(0, 0));
    drawFloor(p, tile(1, 0));
    drawPlayer(p, tile(1, 0));
    drawFloor(p, tile(2, 0));
    drawCrate(p, tile(2, 0), QColor(214, 150, 72), QColor(110, 62, 22));

    drawGoal(p, tile(0, 1));
    drawGoal(p, tile(1, 1));
    drawPlayer(p, tile(1, 1));
    drawGoal(p, tile(2, 1));
    drawCrate(p, tile(2, 1), QColor(120, 200, 110), QColor(34, 100, 40));
    drawFloor(p, tile(3, 1));
    drawCrate(p, tile(3, 1), QColor(214, 150, 72), QColor(110, 62, 22), 120);

    // The walls are placed by whole pixels; smoothing would blur their lines of one pixel.
    p.setRenderHint(QPainter::Antialiasing, false);
    drawWall(p, tile(0, 2), 0, true);                          // kind 1: inner corner
    drawWall(p, tile(1, 2), Top | Bottom, false);              // kind 2: horizontal run
    drawWall(p, tile(2, 2), 0, false);                         // kind 3: solid
    drawWall(p, tile(0, 3), Left | Right, false);              // kind 4: vertical run
    drawWall(p, tile(1, 3), Top | Bottom | Left | Right, false);  // kind 5: single block

    // Skin background: a quiet diagonal weave.
    QRect bg = tile(3, 2);
    p.fillRect(bg, kBack);
    // The slanted lines start up to 24 pixels left of the tile and end beyond its right side.
    // Without the clip the one at k = -24 would cross the wall tile next to it.
    p.setClipRect(bg);
    p.setPen(QColor(38, 43, 55));
    for (int k = -S; k < S; k += 6) p.drawLine(bg.left() + k, bg.top(), bg.left() + k + S, bg.bottom());
    p.setClipping(false);
    p.end();

    // Split marker: the walls are cut into quarters at (12, 12).
    const int m = 3 * S;
    // Set pixel by pixel after the painter has ended, so the exact magenta lands without blending.
    // m is 72, which puts them at (94, 72), (84, 72) and (72, 84); the last two stand 12 into the
    // tile, at the cut.
    img.setPixel(m + S - 2, m, kMarker.rgb());
    img.setPixel(m + S / 2, m, kMarker.rgb());
    img.setPixel(m, m + S / 2, kMarker.rgb());
    return img;
}

// ---- the background: seamless when tiled ----

QImage makeBackground() {
    const int w = 113, h = 112;
    QImage img(w, h, QImage::Format_RGB32);
    const double pi = 3.14159265358979;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // u and v make one full turn over the width and the height, and the waves below use
            // only whole multiples of them, so the column after the last would equal the first. A
            // factor such as 1.5 would show a seam.
            double u = 2 * pi * x / w, v = 2 * pi * y / h;
            double wave = 0.5 + 0.25 * std::sin(u + v) + 0.25 * std::cos(2 * u - v);
            double ripple = 0.5 + 0.5 * std::sin(3 * u) * std::sin(3 * v);
            // wave and ripple stay between 0 and 1, so red runs from 34 to 58, green from 52 to 86
            // and blue from 74 to 120, with no need to clamp.
            int r = int(34 + 18 * wave + 6 * ripple);
            int g = int(52 + 26 * wave + 8 * ripple);
            int b = int(74 + 36 * wave + 10 * ripple);
            img.setPixel(x, y, qRgb(r, g, b));
        }
    }
    return img;
}

// ---- the logo banner ----

QImage makeLogo(const QString& fontFamily) {
    QImage img(452, 74, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QLinearGradient g(0, 0, 452, 74);
    g.setColorAt(0, QColor(24, 40, 72));
    g.setColorAt(1, QColor(52, 96, 150));
    // A new QImage holds undefined pixels; this fill covers them all.
    p.fillRect(img.rect(), g);
    // a row of crates on goals along the left
    for (int i = 0; i < 3; ++i) {
        // The crates start at 14, 40 and 66, two pixels apart, and 25 centres their 24 pixels in
        // the height of 74. The colours are those of the skin: the middle one as on floor, the
        // others as on a goal.
        QRect r(14 + i * 26, 25, S, S);
        drawGoal(p, r);
        drawCrate(p, r, i == 1 ? QColor(214, 150, 72) : QColor(120, 200, 110),
                  i == 1 ? QColor(110, 62, 22) : QColor(34, 100, 40));
    }
    QFont title(fontFamily);
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    // The shadow comes first, 2 pixels right and down, and the title is drawn over it. Both calls
    // must keep the same text and font.
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(QRect(102, 8, 340, 44), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("Tovik推箱子"));
    p.setPen(QColor(255, 236, 170));
    p.drawText(QRect(100, 6, 340, 44), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("Tovik推箱子"));
    QFont small(fontFamily);
    small.setPixelSize(13);
    p.setFont(small);
    p.setPen(QColor(200, 220, 245));
    p.drawText(QRect(102, 48, 340, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8("推箱子解关录像  ·  http://tovik.example/"));
    p.end();
    return img;
}

// ---- the level-opened sound: 8-bit mono PCM at 8000 Hz ----

std::string makeLevelOpenedWav() {
    const int rate = 8000, samples = 11888;  // about 1.5 s
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    std::string data;
    for (int i = 0; i < samples; ++i) {
        double t = double(i) / rate, v = 0;
        for (int n = 0; n < 4; ++n) {
            // The notes come in one after another, at 0, 0.12, 0.24 and 0.36 s, and ring on
            // together.
            double start = 0.12 * n;
            if (t < start) continue;
            double tt = t - start;
            // The second factor rises from 0 to 1 in 5 ms, which avoids a click as the note
            // starts; the first lets it die away, to about 4% after one second.
            double env = std::exp(-3.2 * tt) * std::min(1.0, tt * 200);
            v += env * (std::sin(2 * 3.14159265358979 * notes[n] * tt) +
                        0.3 * std::sin(4 * 3.14159265358979 * notes[n] * tt));
        }
        double fade = std::min(1.0, double(samples - i) / 400);  // no click at the end
        // Samples of 8 bits are unsigned with silence at 128. Notes that add up could pass the
        // range, so the clamp below cuts them off where a plain cast would wrap round.
        int s = int(std::lround(128 + 40 * v * fade));
        data += char(std::clamp(s, 0, 255));
    }
    std::string s = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 of header less 8 is 36, so 11924 with
    // 11888 samples.
    put32(s, uint32_t(36 + data.size()));
    s += "WAVEfmt ";
    put32(s, 16);
    // Format 1 is plain PCM, then one channel. With one byte a sample the bytes per second equal
    // the rate, and a block is 1 byte.
    put16(s, 1);
    put16(s, 1);
    put32(s, rate);
    put32(s, rate);
    put16(s, 1);
    put16(s, 8);
    s += "data";
    put32(s, uint32_t(data.size()));
    return s + data;
}

// ---- the default collection ----

const char* const kLevels[] = {
    "########\n#  .   #\n# $$ @ #\n#  .   #\n########\ntitle: 起步\n",
    "#######\n#. .  #\n# $$# #\n#  @  #\n#######\ntitle: 并肩\n",
    " #####\n##   #\n# $# ##\n# .* @#\n##   ##\n #####\ntitle: 绕柱\n",
    "######\n#.   #\n#$## #\n# $. #\n# @  #\n######\ntitle: 回廊\n",
    "######\n#    ##\n# $$  #\n#.#. @#\n#     #\n#######\ntitle: 小院\n",
};

}  // namespace

// The click markers, 23 x 24 on a transparent background: a gold star on
// every cell the player can walk to, a red crossed square on every cell the
// selected box can be pushed to. Dark outlines keep both clear on any floor.
QImage makeReachMarker() {
    QImage img(23, 24, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath star;
    const QPointF c(11.5, 12.5);
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart, far and near by turns. As y grows downwards, -90 degrees is
        // up, so the star starts with its tip at (11.5, 2).
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 == 0 ? 10.5 : 4.4;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i == 0 ? star.moveTo(pt) : star.lineTo(pt);
    }
    star.closeSubpath();
    QLinearGradient fill(0, 2, 0, 22);
    fill.setColorAt(0, QColor(255, 236, 120));
    fill.setColorAt(1, QColor(240, 170, 20));
    p.setPen(QPen(QColor(90, 55, 0), 1.3));
    p.setBrush(fill);
    p.drawPath(star);
    return img;
}

QImage makePushTargetMarker() {
    QImage img(23, 24, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(3.5, 4.5, 16, 16);
    // The whole figure is drawn dark and 4 wide, then again in red and 2 wide, which leaves a dark
    // rim of one pixel on both sides. Taking turns line by line would let dark strokes cut the red
    // where they cross.
    p.setPen(QPen(QColor(60, 0, 0), 4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
    p.setPen(QPen(QColor(255, 70, 60), 2));
    p.drawRect(box);
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
    return img;
}

int main(int argc, char** argv) {
    // Must be set before the application is made, which reads it then; so the tool runs without a
    // display. Fonts and text in turn need the application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::string out = (argc > 1 ? std::string(argv[1]) : std::string("resources"));
    QString family = QStringLiteral("WenQuanYi Micro Hei");
    // A font that cannot be loaded gives -1; the name above then stays, and Qt picks the nearest
    // font it has.
    int id = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
        family = QFontDatabase::applicationFontFamilies(id).first();

    bool ok = writeFile(out + "/defaults/qv.bmp", bmp24(makeSkin()));
    // ok stands last in each of these, so a failed file does not keep the later ones from being
    // written.
    ok = writeFile(out + "/defaults/bj.jpg", bmp24(makeBackground())) && ok;
    ok = makeLogo(family).save(QString::fromStdString(out + "/defaults/logo.jpg"), "JPEG", 90) && ok;
    // Only markers/ is made here. defaults/ and sounds/ must already be there, as neither
    // writeFile nor QImage::save creates a directory.
    QDir().mkpath(QString::fromStdString(out + "/markers"));
    ok = makeReachMarker().save(QString::fromStdString(out + "/markers/reach.png"), "PNG") && ok;
    ok = makePushTargetMarker().save(QString::fromStdString(out + "/markers/push_target.png"), "PNG") && ok;
    ok = writeFile(out + "/sounds/level_opened.wav", makeLevelOpenedWav()) && ok;

    // The collection is GBK text with CR LF line ends.
    QString text = QString::fromUtf8("Tovik推箱子 默认关卡集  http://tovik.example/\n\n");
    // Each level ends in a line end of its own, so the added one leaves a blank line between
    // levels.
    for (const char* level : kLevels) text += QString::fromUtf8(level) + "\n";
    // Done once, on the finished text, while every line end is still a bare LF; a second pass
    // would double the CR.
    text.replace("\n", "\r\n");
    ok = writeFile(out + "/defaults/qv.txz", cp::utf8ToGbk(text.toStdString())) && ok;
    std::printf(ok ? "assets written to %s\n" : "could not write every asset to %s\n", out.c_str());
    return ok ? 0 : 1;
}
