// Texts from outside the game (a competition site's reply, a level's title or
// author, a file name, the clipboard) are shown as the characters they are:
// no heading, no bold, no picture read from a file, no link to follow.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <vector>

#include "platform/codepage.h"
#include "platform/labels.h"
#include "platform/qt_bridge.h"
#include "platform/ui.h"

namespace {

// Records every address handed to the desktop while it lives.
class DesktopOpens : public QObject {
    Q_OBJECT
public:
    DesktopOpens() {
        for (const char* scheme : {"http", "https", "file"}) QDesktopServices::setUrlHandler(scheme, this, "opened");
    }
    ~DesktopOpens() override {
        for (const char* scheme : {"http", "https", "file"}) QDesktopServices::unsetUrlHandler(scheme);
    }
    std::vector<QUrl> urls;
public slots:
    void opened(const QUrl& url) { urls.push_back(url); }
};

// A reply as a hostile site may send it: a link first (so that it lies under
// the label's top-left corner), a heading, bold and a picture from a file.
QString hostileText(const QString& picturePath) {
    return "<a href=\"http://example.invalid/go\">CLICK-HERE-CLICK-HERE-CLICK-HERE</a><h1>Heading</h1><b>bold</b>"
           "<img src=\"" + picturePath + "\" width=\"40\" height=\"40\">";
}

// A picture of pure red: any red pixel on the screen came from it.
QString redPicture(const QTemporaryDir& dir) {
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    const QString path = dir.filePath("red.png");
    red.save(path);
    return path;
}

bool showsRed(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (rgb.pixel(x, y) == qRgb(255, 0, 0)) return true;
    return false;
}

// The label draws exactly what a label of the same look showing the text as
// plain characters draws.
void expectDrawsTheCharacters(QLabel* label, const QString& text) {
    QLabel plain;
    plain.setTextFormat(Qt::PlainText);
    plain.setTextInteractionFlags(label->textInteractionFlags());
    plain.setText(text);
    plain.setFont(label->font());
    plain.setPalette(label->palette());
    plain.setStyleSheet(label->styleSheet());
    plain.setAlignment(label->alignment());
    plain.setWordWrap(label->wordWrap());
    plain.setIndent(label->indent());
    plain.setMargin(label->margin());
    plain.setContentsMargins(label->contentsMargins());
    plain.resize(label->size());
    const QImage seen = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(seen == expected) << "the label draws something else than its characters";
}

// A click where the text begins follows no link.
void expectClickOpensNothing(QLabel* label, DesktopOpens& opens) {
    int activated = 0;
    const auto c = QObject::connect(label, &QLabel::linkActivated, [&] { ++activated; });
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(12, label->fontMetrics().height() / 2 + 1));
    QObject::disconnect(c);
    EXPECT_TRUE(opens.urls.empty()) << opens.urls.front().toString().toStdString();
    EXPECT_EQ(activated, 0);
}

void saveShot(QWidget* w, const char* file) {
    if (const char* out = std::getenv("TOVIK_SHOT_DIR")) w->grab().save(QString::fromStdString(std::string(out) + "/" + file));
}

}  // namespace

// The real box is drawn (no hook): it shows the markup's characters and a
// click on it hands nothing to the desktop.
TEST(OutsideText, AMessageBoxShowsMarkupAsCharactersAndOpensNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = hostileText(redPicture(dir));
    DesktopOpens opens;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = true;
        QLabel* label = box->findChild<QLabel*>("qt_msgbox_label");
        ASSERT_NE(label, nullptr);
        saveShot(box, "message-box-with-markup.png");
        EXPECT_FALSE(showsRed(box->grab().toImage())) << "the picture named in the text was loaded";
        expectDrawsTheCharacters(label, text);
        expectClickOpensNothing(label, opens);
        box->accept();
    });
    EXPECT_EQ(ui::messageBox(qtb::g(text), gbk("比赛时间")), ui::Answer::Ok);
    EXPECT_TRUE(seen) << "no box was shown";
}

// The labels of a window, set by name or copied from a template, do the same.
TEST(OutsideText, WindowLabelsAndTheirCopiesShowMarkupAsCharacters) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = hostileText(redPicture(dir));
    const ui::WindowId w = ui::loadWindow("MainWindow");
    ASSERT_NE(w, 0);
    ui::showWindow(w);
    QWidget* top = qtb::windowWidget(w);
    DesktopOpens opens;
    const struct {
        const char* what;
        std::function<QLabel*()> show;
    } cases[] = {
        {"a label set by name",
         [&] {
             ui::setText(w, "coordinateLabel", qtb::g(text));
             return top->findChild<QLabel*>("coordinateLabel");
         }},
        {"a copy of a label",
         [&] {
             const ui::LabelId id = ui::copyLabel(w, "coordinateLabel");
             ui::setLabelText(id, qtb::g(text));
             ui::setLabelVisible(id, true);
             for (QLabel* l : top->findChildren<QLabel*>())
                 if (l->objectName().isEmpty() && l->text() == text) return l;
             return static_cast<QLabel*>(nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QLabel* label = c.show();
        ASSERT_NE(label, nullptr);
        label->resize(400, 60);
        label->show();
        EXPECT_FALSE(showsRed(label->grab().toImage())) << "the picture named in the text was loaded";
        expectDrawsTheCharacters(label, text);
        expectClickOpensNothing(label, opens);
    }
    ui::closeWindow(w);
    QApplication::processEvents();
}

#include "outside_text_test.moc"
