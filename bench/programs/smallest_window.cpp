// The smallest Qt window program, the measure the game's start is held to
// (bench/game_memory_and_start.sh): one widget that fills itself and writes
// "painted" to standard output at its first paint.
#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <unistd.h>

namespace {

class Window : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Qt::darkGreen);
        if (reported_) return;
        reported_ = true;
        static const char line[] = "painted\n";
        [[maybe_unused]] const auto n = ::write(STDOUT_FILENO, line, sizeof line - 1);
    }

private:
    bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window w;
    w.resize(640, 480);
    w.show();
    return app.exec();
}
