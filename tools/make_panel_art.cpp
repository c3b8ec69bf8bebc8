// Draws the pictures of the side menu (panel banner, number-pad keys, the ten
// icons, the note bar) and the six 5 x 5 thumbnail tiles of the preview
// window, and writes them as PNG files into resources/panel/. Run it after
// changing a drawing:
//   ninja -C build make_panel_art && build/tools/make_panel_art resources
// The committed outputs are what the game carries; this is how they were made.
#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Font family used by font(). main sets it before it draws the first picture with text.
QString g_family;

// Clears the picture because a new QImage holds uninitialised memory; whatever is not painted
// later stays transparent.
QImage blank(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

QFont font(int pixels, bool bold = true) {
    QFont f(g_family);
    // A size in pixels keeps the text the same height whatever resolution the screen or platform
    // reports, so it goes on fitting the fixed layouts.
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A rounded key cap: a soft shadow, a bevelled body and a lit top face.
void keyCap(QPainter& p, QRectF r, QColor base) {
    p.setPen(Qt::NoPen);
    // The shadow is the key's own shape, moved right and down and painted first, so just its lower
    // right rim stays visible.
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRoundedRect(r.translated(1.5, 2), 7, 7);
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    // lighter() and darker() take percentages: 135 is 35 percent brighter, 160 divides the
    // brightness by 1.6. Deriving the shades from base lets one function serve keys of any colour.
    body.setColorAt(0, base.lighter(135));
    body.setColorAt(1, base.darker(160));
    p.setBrush(body);
    p.setPen(QPen(base.darker(220), 1));
    p.drawRoundedRect(r, 7, 7);
    // The face is inset more at the bottom (5) than at the top (2.5), so a broader strip of the
    // dark body shows below, like the front side of a raised key.
    QRectF face = r.adjusted(3, 2.5, -3, -5);
    QLinearGradient top(face.topLeft(), face.bottomLeft());
    top.setColorAt(0, base.lighter(170));
    top.setColorAt(0.5, base.lighter(115));
    top.setColorAt(1, base);
    p.setPen(Qt::NoPen);
    p.setBrush(top);
    p.drawRoundedRect(face, 5, 5);
}

// Draws the text centred in r, in bold. The shadow is the same text one pixel lower and to the
// right, and must come first so that it lies under the letters.
void centredText(QPainter& p, QRectF r, const QString& text, int pixels, QColor colour, bool shadow = true) {
    p.setFont(font(pixels));
    if (shadow) {
        p.setPen(QColor(0, 0, 0, 120));
        p.drawText(r.translated(1, 1), Qt::AlignCenter, text);
    }
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

QImage digitKey(int d) {
    QImage img = blank(40, 41);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel corner puts the one-pixel outline on whole pixels: centred on 2.5 it covers 2
    // to 3. The free space to the right and below holds the shadow, which ends at 38 and 38.5.
    keyCap(p, QRectF(2.5, 2.5, 34, 34), QColor(52, 96, 168));
    // This rectangle is centred at (19.5, 18), close to the middle of the lit face rather than of
    // the key, so the digit does not seem to slide down.
    centredText(p, QRectF(5, 3, 29, 30), QString::number(d), 20, QColor(255, 255, 240));
    return img;
}

QImage wordKey(const QString& word, QColor base) {
    QImage img = blank(40, 40);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // One pixel lower than a digit key, and so is the picture. The lettering is smaller too, at 16
    // pixels against 20.
    keyCap(p, QRectF(2.5, 2.5, 34, 33), base);
    centredText(p, QRectF(5, 3, 29, 29), word, 16, QColor(255, 255, 245));
    return img;
}

// The banner behind the first line of the collection text: a short tab with
// a crate (the file name starts after it) and a rule the name stands on.
QImage banner() {
    QImage img = blank(117, 27);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The line fades out to the right through the alpha of its end colour. It is painted before
    // the tab, which then covers its left end.
    QLinearGradient rule(0, 0, 117, 0);
    rule.setColorAt(0, QColor(214, 160, 52, 240));
    rule.setColorAt(1, QColor(214, 160, 52, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(rule);
    p.drawRect(QRectF(0, 23, 117, 2));
    QLinearGradient tab(0, 2, 0, 22);
    tab.setColorAt(0, QColor(250, 204, 92));
    tab.setColorAt(1, QColor(176, 104, 22));
    p.setBrush(tab);
    p.setPen(QPen(QColor(110, 60, 10), 1));
    QPainterPath path;
    // The outline runs clockwise from the lower left. The two quadTo calls round the upper
    // corners, the right one wider so that it runs into the slanted side, and the base at 24
    // stands in the middle of the rule (23 to 25).
    path.moveTo(1, 24);
    path.lineTo(1, 7);
    path.quadTo(1, 2, 6, 2);
    path.lineTo(28, 2);
    path.quadTo(34, 2, 37, 12);
    path.lineTo(39, 24);
    path.closeSubpath();
    p.drawPath(path);
    QRectF crate(5, 7, 13, 13);
    QLinearGradient wood(crate.topLeft(), crate.bottomRight());
    wood.setColorAt(0, QColor(200, 126, 50));
    wood.setColorAt(1, QColor(130, 70, 20));
    p.setBrush(wood);
    p.setPen(QPen(QColor(80, 40, 10), 1));
    p.drawRect(crate);
    p.drawLine(crate.topLeft(), crate.bottomRight());
    p.drawLine(crate.topRight(), crate.bottomLeft());
    p.setBrush(QColor(110, 50, 0));
    p.setPen(Qt::NoPen);
    // Arrow head pointing right, between the crate, which ends at 18, and the slanted side of the
    // tab.
    p.drawPolygon(QPolygonF({{23, 9}, {30, 13.5}, {23, 18}}));
    return img;
}

// The level note shows its template's picture where the bottom row of the
// number pad stands: it stays clear so that the keys remain visible.
QImage noteBar() { return blank(200, 25); }

// Dark blot at the foot of an icon. The gradient is a circle half as wide as r, but the flat
// ellipse shows just a slice 7 pixels high. The icon functions call it first so that the object
// covers it.
void iconShadow(QPainter& p, QRectF r) {
    QRadialGradient g(r.center().x(), r.bottom() - 2, r.width() / 2);
    g.setColorAt(0, QColor(0, 0, 0, 110));
    g.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(r.left() + 2, r.bottom() - 6, r.width() - 4, 7));
}

// Hide: a hooded cloak.
QImage cloakIcon() {
    QImage img = blank(38, 44);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    iconShadow(p, QRectF(2, 0, 34, 44));
    QPainterPath robe;
    // The robe is symmetric about x = 19: the points at 31 and 35 have partners at 7 and 3, and
    // the control points mirror each other likewise. Move them in pairs. The last curve returns to
    // the start, so the outline closes itself.
    robe.moveTo(19, 6);
    robe.cubicTo(30, 6, 31, 18, 31, 22);
    robe.lineTo(35, 40);
    robe.quadTo(19, 44, 3, 40);
    robe.lineTo(7, 22);
    robe.cubicTo(7, 18, 8, 6, 19, 6);
    QLinearGradient g(0, 6, 38, 40);
    g.setColorAt(0, QColor(150, 110, 220));
    g.setColorAt(1, QColor(58, 28, 110));
    p.setBrush(g);
    p.setPen(QPen(QColor(36, 16, 70), 1.2));
    p.drawPath(robe);
    // The dark opening covers the robe's gradient, and the two bright eyes go on top of it, so
    // this order matters.
    p.setBrush(QColor(20, 10, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(12.5, 11, 13, 12));
    p.setBrush(QColor(255, 230, 120));
    p.drawEllipse(QRectF(15, 15.5, 2.6, 2.2));
    p.drawEllipse(QRectF(20.5, 15.5, 2.6, 2.2));
    p.setPen(QPen(QColor(200, 170, 255, 160), 1));
    p.drawLine(QPointF(19, 25), QPointF(19, 41));
    return img;
}

// A book with a box drawn on its cover; tall for the open-collection icon.
QImage bookIcon(int w, int h, QColor cover, bool crate, const QString& word) {
    QImage img = blank(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    iconShadow(p, QRectF(0, 0, w, h));
    // The paper is drawn 2 pixels to the right and below this rectangle, and then the cover over
    // it. It ends at w - 2 and h - 4 against w - 7 and h - 7 for the cover, so the pages show 5
    // pixels on the right and 3 below.
    QRectF pages(7, 4, w - 11, h - 10);
    p.setBrush(QColor(246, 240, 222));
    p.setPen(QPen(QColor(120, 100, 70), 1));
    p.drawRoundedRect(pages.translated(2, 2), 2, 2);
    QRectF book(5, 3, w - 12, h - 10);
    QLinearGradient g(book.topLeft(), book.topRight());
    // The change from dark to light within the first 18 percent of the width makes the left side
    // look like a rounded spine.
    g.setColorAt(0, cover.darker(150));
    g.setColorAt(0.18, cover.lighter(115));
    g.setColorAt(1, cover);
    p.setBrush(g);
    p.setPen(QPen(cover.darker(250), 1.2));
    p.drawRoundedRect(book, 3, 3);
    p.setPen(QPen(cover.darker(180), 1));
    p.drawLine(QPointF(book.left() + 4, book.top() + 1), QPointF(book.left() + 4, book.bottom() - 1));
    // Moved 2 pixels right of the cover's middle, to balance the spine line on the left.
    const double cx = book.center().x() + 2;
    if (crate) {
        QRectF c(cx - 8, book.top() + 9, 16, 16);
        p.setBrush(QColor(214, 150, 60));
        p.setPen(QPen(QColor(110, 60, 14), 1.2));
        p.drawRect(c);
        p.drawLine(c.topLeft(), c.bottomRight());
        p.drawLine(c.topRight(), c.bottomLeft());
    }
    if (!word.isEmpty()) {
        // With a crate the label is placed from the bottom, without one from the top. At h = 56
        // the crate covers 12 to 28 and the label 31 to 45; a lower book has no room for both. An
        // empty word leaves the label out.
        QRectF label(cx - 10, crate ? book.bottom() - 18 : book.top() + 8, 20, 14);
        p.setBrush(QColor(250, 244, 220));
        p.setPen(QPen(QColor(120, 90, 40), 0.8));
        p.drawRoundedRect(label, 2, 2);
        p.setFont(font(11));
        p.setPen(QColor(90, 30, 10));
        p.drawText(label, Qt::AlignCenter, word);
    }
    return img;
}

// Clipboard with a tiny level map on it.
QImage clipboardIcon() {
    QImage img = blank(38, 44);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    iconShadow(p, QRectF(0, 0, 38, 44));
    QRectF board(5, 5, 28, 35);
    QLinearGradient g(board.topLeft(), board.bottomRight());
    g.setColorAt(0, QColor(196, 140, 80));
    g.setColorAt(1, QColor(120, 74, 30));
    p.setBrush(g);
    p.setPen(QPen(QColor(70, 40, 10), 1.2));
    p.drawRoundedRect(board, 3, 3);
    p.setBrush(QColor(250, 250, 245));
    p.setPen(Qt::NoPen);
    QRectF sheet(8, 10, 22, 27);
    p.drawRect(sheet);
    // A 5 x 6 level in cells of 4 pixels.
    static const char* kMap[] = {"#####", "#@ .#", "# $ #", "#.$ #", "#####"};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            QColor col;
            // For a blank cell, continue skips the rest of the loop body, not just the switch, so
            // nothing is painted and the sheet shows through.
            switch (kMap[r][c]) {
                case '#': col = QColor(110, 110, 120); break;
                case '@': col = QColor(40, 120, 220); break;
                case '$': col = QColor(214, 150, 60); break;
                case '.': col = QColor(220, 40, 40); break;
                default: continue;
            }
            p.setBrush(col);
            // Squares of 3.4 pixels in a grid of 4 leave a fine gap between cells. The last one
            // ends at 28.4 across and 32.4 down, inside the sheet.
            p.drawRect(QRectF(9 + 4 * c, 13 + 4 * r, 3.4, 3.4));
        }
    // The clip comes last, as it overlaps the top edge of the board.
    p.setBrush(QColor(190, 190, 200));
    p.setPen(QPen(QColor(80, 80, 90), 1));
    p.drawRoundedRect(QRectF(13, 2.5, 12, 6), 2, 2);
    return img;
}

// Solution record: a gold medal on a ribbon with a star.
QImage medalIcon() {
    QImage img = blank(38, 44);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    iconShadow(p, QRectF(0, 0, 38, 44));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    // The two bands cross, the blue one over the red. Their lower ends, at 18 to 20, lie under the
    // medal, which therefore has to be drawn after them.
    QPolygonF left({{9, 2}, {16, 2}, {22, 18}, {15, 20}});
    p.drawPolygon(left);
    p.setBrush(QColor(40, 80, 190));
    QPolygonF right({{29, 2}, {22, 2}, {16, 18}, {23, 20}});
    p.drawPolygon(right);
    // The bright centre is up and to the left of the medal's own centre (19, 28), as if lit from
    // there. Beyond the radius of 14 the gradient keeps its last colour, which darkens the
    // opposite rim.
    QRadialGradient g(16, 24, 14);
    g.setColorAt(0, QColor(255, 240, 150));
    g.setColorAt(0.7, QColor(230, 170, 30));
    g.setColorAt(1, QColor(160, 100, 10));
    p.setBrush(g);
    p.setPen(QPen(QColor(120, 70, 0), 1.2));
    p.drawEllipse(QPointF(19, 28), 12, 12);
    QPolygonF star;
    // Ten corners, 36 degrees apart, starting straight up, with tips at 7.5 and notches at 3.2.
    for (int i = 0; i < 10; ++i) {
        double a = -M_PI / 2 + i * M_PI / 5;
        double rad = i % 2 ? 3.2 : 7.5;
        star << QPointF(19 + rad * std::cos(a), 28.5 + rad * std::sin(a));
    }
    p.setBrush(QColor(255, 252, 220));
    p.setPen(QPen(QColor(170, 110, 0), 0.8));
    p.drawPolygon(star);
    return img;
}

// Preview: a 2 x 2 grid of little level pictures.
QImage previewIcon() {
    QImage img = blank(34, 40);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    iconShadow(p, QRectF(0, 0, 34, 40));
    p.setBrush(QColor(34, 40, 56));
    p.setPen(QPen(QColor(214, 160, 52), 1.4));
    p.drawRoundedRect(QRectF(2, 5, 30, 30), 4, 4);
    // The same four colours that wallTile(), boxTile(), boxOnGoalTile() and goalTile() take as
    // their averages, so the icon resembles the real thumbnails. A change there has to be repeated
    // here by hand.
    const QColor tiles[4] = {QColor(203, 202, 204), QColor(142, 159, 5), QColor(159, 2, 3), QColor(123, 110, 91)};
    for (int i = 0; i < 4; ++i) {
        // i % 2 is the column and i / 2 the row: i = 3 gives the cell at (18, 21). Steps of 13
        // with cells of 11 leave gaps of 2.
        QRectF cell(5 + 13 * (i % 2), 8 + 13 * (i / 2), 11, 11);
        p.setBrush(Qt::black);
        p.setPen(Qt::NoPen);
        p.drawRect(cell);
        p.setBrush(QColor(203, 202, 204));
        p.drawRect(QRectF(cell.left(), cell.top(), 11, 2.5));
        p.drawRect(QRectF(cell.left(), cell.top(), 2.5, 11));
        // Taking the next colour along gives the first three cells the box, box on goal and goal
        // colours; the grey of the walls comes last.
        p.setBrush(tiles[(i + 1) % 4]);
        p.drawRect(QRectF(cell.left() + 4.5, cell.top() + 4.5, 4.5, 4.5));
    }
    return img;
}

// Playback: a film clapper with a play arrow and a word telling which answer.
QImage playIcon(QColor arrow, const QString& word) {
    QImage img = blank(38, 44);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    iconShadow(p, QRectF(0, 0, 38, 44));
    QRectF body(3, 13, 32, 24);
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    g.setColorAt(0, QColor(70, 70, 80));
    g.setColorAt(1, QColor(20, 20, 26));
    p.setBrush(g);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.drawRoundedRect(body, 3, 3);
    // The clapstick, striped.
    p.save();
    // The origin moves to the left end of the stick before the turn, so the stick pivots there. An
    // angle of -14 lifts the far end, and y from -7 to 0 lies above the pivot.
    p.translate(4, 12);
    p.rotate(-14);
    p.setBrush(QColor(240, 240, 240));
    p.drawRect(QRectF(0, -7, 31, 7));
    p.setBrush(QColor(20, 20, 20));
    p.setPen(Qt::NoPen);
    // Slanted stripes, 4 wide and 8 apart. The last one reaches x = 31 at the top, just where the
    // stick ends.
    for (int i = 0; i < 4; ++i) p.drawPolygon(QPolygonF({{3.0 + 8 * i, -7}, {7.0 + 8 * i, -7}, {4.0 + 8 * i, 0}, {0.0 + 8 * i, 0}}));
    p.restore();
    // Back in picture coordinates after restore(). The arrow takes the left of the body (8 to 20)
    // and the word the right.
    p.setBrush(arrow);
    p.setPen(QPen(arrow.darker(170), 1));
    p.drawPolygon(QPolygonF({{8, 17}, {8, 33}, {20, 25}}));
    p.setFont(font(12));
    p.setPen(QColor(255, 236, 140));
    p.drawText(QRectF(19, 16, 16, 18), Qt::AlignCenter, word);
    return img;
}

// ---- thumbnail tiles ----

using Tile = std::array<std::array<QColor, 5>, 5>;  // [row][col]

// Shifts the tile's colours so that their average is exactly the target,
// keeping the pattern: the difference is spread one unit at a time.
void matchAverage(Tile& t, QColor target, const std::vector<std::pair<int, int>>& fixed = {}) {
    // Cells listed in fixed keep their colour, but they still count in the sum, so the other cells
    // have to make up for them.
    auto isFixed = [&](int r, int c) { return std::find(fixed.begin(), fixed.end(), std::make_pair(r, c)) != fixed.end(); };
    // Red, green and blue are corrected one after the other and independently, so the hue of
    // single cells may shift a little.
    for (int ch = 0; ch < 3; ++ch) {
        auto get = [ch](const QColor& q) { return ch == 0 ? q.red() : ch == 1 ? q.green() : q.blue(); };
        auto set = [ch](QColor& q, int v) {
            v = std::clamp(v, 0, 255);
            if (ch == 0) q.setRed(v);
            else if (ch == 1) q.setGreen(v);
            else q.setBlue(v);
        };
        // A round changes a cell by at most one unit, and the rounds repeat until the sum fits.
        // The limit guarantees an end in any case.
        for (int guard = 0; guard < 10000; ++guard) {
            int sum = 0;
            for (auto& row : t)
                for (auto& q : row) sum += get(q);
            // Comparing sums instead of averages avoids rounding: the mean is exact when the 25
            // values add up to 25 times the target.
            int want = get(target) * 25;
            if (sum == want) break;
            int step = sum < want ? 1 : -1;
            bool moved = false;
            // Stops within a round as soon as the sum fits, so a remainder falls on the first free
            // cells in reading order. As cells get nearly equal shares, the contrast between them
            // survives.
            for (int i = 0; i < 25 && sum != want; ++i) {
                int r = i / 5, c = i % 5;
                if (isFixed(r, c)) continue;
                int v = get(t[r][c]);
                // A value at its limit is passed over and the others take its share. In boxTile()
                // the blue sum has to drop from 130 to 125; the cells with blue 0 are skipped and
                // five of the others lose 1.
                if (v + step < 0 || v + step > 255) continue;
                set(t[r][c], v + step);
                sum += step;
                moved = true;
            }
            // If no cell could move, another round would not help, so the channel stays as near to
            // the target as it got.
            if (!moved) break;
        }
    }
}

QImage tileImage(const Tile& t) {
    QImage img(5, 5, QImage::Format_RGB32);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) img.setPixelColor(c, r, t[r][c]);
    return img;
}

Tile wallTile() {
    // Offsets that give the wall its grain. They add up to 1, so matchAverage() has to take a
    // single unit off each channel: the first cell's red goes from 209 to 208.
    static const int kMottle[5][5] = {{6, -4, 2, -6, 4}, {-2, 8, -6, 3, -3}, {4, -5, 0, 7, -2},
                                      {-7, 2, 5, -4, 6}, {3, -6, -1, 2, -5}};
    Tile t;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            int m = kMottle[r][c];
            // The same offset in the three channels changes the brightness but keeps the grey
            // tone.
            t[r][c] = QColor(203 + m, 202 + m, 204 + m);
        }
    matchAverage(t, QColor(203, 202, 204));
    return t;
}

Tile playerTile() {
    Tile t;
    std::vector<std::pair<int, int>> fixed;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            // The left column stays dark and is listed as fixed, so the other 20 cells carry the
            // whole correction.
            if (c == 0) {
                t[r][c] = QColor(12, 10, 6);
                fixed.push_back({r, c});
            } else {
                t[r][c] = (r + c) % 2 ? QColor(126, 78, 34) : QColor(150, 118, 40);
            }
        }
    // For red the cells add up to 2820 and the target needs 90 x 25 = 2250. The 570 too many are
    // 28 from each of the 20 free cells and one more from the first ten.
    matchAverage(t, QColor(90, 71, 32), fixed);
    return t;
}

Tile floorTile() {
    Tile t;
    // Plain black already has the wanted average, so no correction follows.
    for (auto& row : t) row.fill(QColor(0, 0, 0));
    return t;
}

Tile boxTile() {
    Tile t;
    // The checkerboard has 13 light and 12 dark cells, as the corners are light. Its average is
    // already close: red adds up to 3556 and needs 3550.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) t[r][c] = (r + c) % 2 ? QColor(84, 120, 0) : QColor(196, 196, 10);
    matchAverage(t, QColor(142, 159, 5));
    return t;
}

Tile boxOnGoalTile() {
    Tile t;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            // The rim is 16 cells and the inner block 9. Red adds up to 3950 against a target of
            // 3975, so each cell gains one unit and the pattern stays the same.
            bool edge = r == 0 || c == 0 || r == 4 || c == 4;
            t[r][c] = edge ? QColor(140, 0, 2) : QColor(190, 6, 6);
        }
    matchAverage(t, QColor(159, 2, 3));
    return t;
}

Tile goalTile() {
    Tile t;
    std::vector<std::pair<int, int>> fixed;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            // Since c == 0 already covers the left corners, this adds the two on the right. That
            // makes seven fixed dark cells.
            bool corner = (r == 0 || r == 4) && (c == 0 || c == 4);
            if (c == 0 || corner) {
                t[r][c] = QColor(14, 12, 10);
                fixed.push_back({r, c});
            } else if (r == 2 && c == 2) {
                // The centre stays the brightest cell, because the correction moves the free cells
                // by amounts that differ by one unit at most.
                t[r][c] = QColor(250, 244, 226);
            } else {
                t[r][c] = QColor(176, 154, 122);
            }
        }
    matchAverage(t, QColor(123, 110, 91), fixed);
    return t;
}

// Writes the picture to dir/panel/name and reports a failure by path. The panel folder has to
// exist, as it is not created here.
bool save(const QImage& img, const std::string& dir, const char* name) {
    std::string path = dir + "/panel/" + name;
    if (!img.save(QString::fromStdString(path), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to be set before the application object, which picks its platform plugin when it is
    // constructed. It replaces any value set outside, and lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_panel_art <resources folder>\n");
        return 2;
    }
    // Fallback name, used if the font file below is missing; the text then depends on the fonts
    // the system offers.
    g_family = "WenQuanYi Micro Hei";
    int id = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    // addApplicationFont() returns -1 on failure. The name is read from the loaded file so that it
    // matches what Qt has registered. This needs the application object and must come before the
    // first picture with text.
    if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
        g_family = QFontDatabase::applicationFontFamilies(id).first();
    const std::string dir = argv[1];
    bool ok = true;
    // The temporary string lives until the end of the statement, so the pointer from c_str() stays
    // valid during save(). As &= does not short-circuit, later pictures are written even after a
    // failure.
    for (int d = 0; d <= 9; ++d) ok &= save(digitKey(d), dir, ("digit" + std::to_string(d) + ".png").c_str());
    ok &= save(wordKey(QString::fromUtf8("清"), QColor(176, 40, 36)), dir, "clear.png");
    ok &= save(wordKey(QString::fromUtf8("确"), QColor(30, 130, 60)), dir, "confirm.png");
    ok &= save(banner(), dir, "banner.png");
    ok &= save(noteBar(), dir, "note.png");
    ok &= save(cloakIcon(), dir, "hide.png");
    // The crate and the label together need the taller picture; the next book has no crate and
    // makes do with 44.
    ok &= save(bookIcon(38, 56, QColor(170, 40, 40), true, QString::fromUtf8("关")), dir, "open_file.png");
    ok &= save(bookIcon(38, 44, QColor(36, 96, 150), false, QString::fromUtf8("档")), dir, "records.png");
    ok &= save(clipboardIcon(), dir, "clipboard.png");
    ok &= save(medalIcon(), dir, "solution_record.png");
    ok &= save(previewIcon(), dir, "preview.png");
    // These four icons are the same drawing and differ in the arrow's colour and the character
    // beside it.
    ok &= save(playIcon(QColor(80, 200, 90), QString::fromUtf8("原")), dir, "play_original.png");
    ok &= save(playIcon(QColor(80, 160, 240), QString::fromUtf8("移")), dir, "play_moves.png");
    ok &= save(playIcon(QColor(240, 150, 50), QString::fromUtf8("推")), dir, "play_pushes.png");
    ok &= save(playIcon(QColor(220, 220, 220), QString::fromUtf8("剪")), dir, "play_clipboard.png");
    // The tiles go through tileImage(), which turns the colour table into a picture of one pixel
    // per cell.
    ok &= save(tileImage(wallTile()), dir, "tile_wall.png");
    ok &= save(tileImage(playerTile()), dir, "tile_player.png");
    ok &= save(tileImage(floorTile()), dir, "tile_floor.png");
    ok &= save(tileImage(boxTile()), dir, "tile_box.png");
    ok &= save(tileImage(boxOnGoalTile()), dir, "tile_box_on_goal.png");
    ok &= save(tileImage(goalTile()), dir, "tile_goal.png");
    // No message is needed here, since save() has already named the files that failed.
    return ok ? 0 : 1;
}
