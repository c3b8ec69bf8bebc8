// Draws the two logos of the simulated-game intro and writes them into
// resources/sim/ (logo_large.png 207 x 172, logo_small.png 120 x 99). Run it
// after changing a drawing:
//   ninja -C build make_sim_logos && build/tools/make_sim_logos resources
#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>
#include <string>

namespace {

// A crate: wooden square with a cross brace.
void drawCrate(QPainter& p, const QRectF& r) {
    p.setPen(QPen(QColor(92, 52, 18), r.width() / 12));
    p.setBrush(QColor(206, 142, 66));
    p.drawRoundedRect(r, r.width() / 10, r.width() / 10);
    p.drawLine(r.topLeft() + QPointF(r.width() / 6, r.height() / 6), r.bottomRight() - QPointF(r.width() / 6, r.height() / 6));
    p.drawLine(r.topRight() + QPointF(-r.width() / 6, r.height() / 6), r.bottomLeft() + QPointF(r.width() / 6, -r.height() / 6));
}

// The emblem scaled to the picture: a dark panel, a crate pushed onto a goal
// by an arrow, and the words below.
QImage makeLogo(int w, int h, const QString& family) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const double k = w / 207.0;
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(36, 58, 98));
    g.setColorAt(1, QColor(14, 24, 44));
    p.setPen(QPen(QColor(240, 200, 110), 3 * k));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(2 * k, 2 * k, w - 4 * k, h - 4 * k), 16 * k, 16 * k);
    // goal ring, arrow, crate
    const double cell = 44 * k, top = 22 * k;
    p.setPen(QPen(QColor(250, 220, 90), 4 * k));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(w - 30 * k - cell, top + cell * 0.15, cell * 0.7 + 6 * k, cell * 0.7));
    p.setPen(QPen(QColor(250, 250, 250), 5 * k, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(26 * k, top + cell / 2), QPointF(62 * k, top + cell / 2));
    p.drawLine(QPointF(62 * k, top + cell / 2), QPointF(52 * k, top + cell / 2 - 9 * k));
    p.drawLine(QPointF(62 * k, top + cell / 2), QPointF(52 * k, top + cell / 2 + 9 * k));
    drawCrate(p, QRectF(78 * k, top, cell, cell));
    QFont title(family);
    title.setPixelSize(int(30 * k));
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(255, 236, 170));
    p.drawText(QRectF(0, 80 * k, w, 44 * k), Qt::AlignCenter, QString::fromUtf8("模拟关卡"));
    QFont small(family);
    small.setPixelSize(int(13 * k));
    p.setFont(small);
    p.setPen(QColor(200, 220, 245));
    p.drawText(QRectF(0, 124 * k, w, 30 * k), Qt::AlignCenter, QString::fromUtf8("Tovik推箱子"));
    p.end();
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argc > 1 ? argv[1] : "resources");
    QString family = QStringLiteral("WenQuanYi Micro Hei");
    int id = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
        family = QFontDatabase::applicationFontFamilies(id).first();
    bool ok = makeLogo(207, 172, family).save(out + "/sim/logo_large.png", "PNG");
    ok = makeLogo(120, 99, family).save(out + "/sim/logo_small.png", "PNG") && ok;
    std::printf(ok ? "logos written\n" : "could not write the logos\n");
    return ok ? 0 : 1;
}
