// The game's main window at its first board without the game: as many
// widgets, hidden labels, menus and menu items as the game's window holds
// when it first draws a board (counted on the running game), the game's CJK
// font and its toolkit texts (the game's own rt::start), and a 9 x 10 board
// of 30-pixel cells drawn from a picture. Writes "painted" at the board's
// first paint. It is the lower bound of the game's
// start that keeps every control (bench/game_memory_and_start.sh): no
// settings, database, sound, files or level are read.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include <unistd.h>

#include <vector>

#include "platform/runtime.h"

namespace {

// The game's main window at its first board.
constexpr int kMenus = 143;           // menus, submenus and pop-up menus
constexpr int kTopMenus = 5;          // of them in the menu bar
constexpr int kPopups = 3;            // of them on their own
constexpr int kItems = 640;           // menu items and separators (beside each menu's own entry)
constexpr int kHiddenLabels = 608;    // the ruler's 600 labels and their templates
constexpr int kOtherWidgets = 40;     // buttons, boxes and areas, a few of them shown
constexpr int kRows = 9, kCols = 10, kCell = 30;

class Board : public QWidget {
public:
    explicit Board(QWidget* parent) : QWidget(parent), cell_(kCell, kCell) {
        cell_.fill(Qt::darkYellow);
        QPainter p(&cell_);
        p.setPen(Qt::black);
        p.drawRect(0, 0, kCell - 1, kCell - 1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) p.drawPixmap(c * kCell, r * kCell, cell_);
        if (reported_) return;
        reported_ = true;
        static const char line[] = "painted\n";
        [[maybe_unused]] const auto n = ::write(STDOUT_FILENO, line, sizeof line - 1);
    }

private:
    QPixmap cell_;
    bool reported_ = false;
};

QString caption(const char* kind, int n) { return QString::fromUtf8("%1菜单项目_%2").arg(QString::fromUtf8(kind)).arg(n); }

void buildMenus(QMainWindow& w) {
    std::vector<QMenu*> menus;
    for (int m = 0; m < kMenus; ++m) {
        const QString title = caption("菜单", m);
        QMenu* menu = m < kTopMenus                ? w.menuBar()->addMenu(title)
                      : m < kTopMenus + kPopups ? new QMenu(title, &w)
                                                : menus[static_cast<std::size_t>(m % kTopMenus)]->addMenu(title);
        menu->setObjectName(title);
        menus.push_back(menu);
    }
    for (int i = 0; i < kItems; ++i) {
        QMenu* menu = menus[static_cast<std::size_t>(i % kMenus)];
        if (i % 15 == 14) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(caption("项目", i));
        a->setObjectName(a->text());
        if (i % 4 == 0) a->setCheckable(true);
    }
}

}  // namespace

int main(int argc, char** argv) {
    rt::start(argc, argv);
    QMainWindow w;
    w.resize(640, 480);
    auto* central = new QWidget(&w);
    w.setCentralWidget(central);
    buildMenus(w);
    for (int i = 0; i < kOtherWidgets; ++i) {
        auto* b = new QPushButton(caption("按钮", i), central);
        b->setGeometry(400, 10 + i * 10, 200, 24);
        b->setVisible(i < 2);
    }
    QLabel* first = nullptr;
    for (int i = 0; i < kHiddenLabels; ++i) {
        auto* l = new QLabel(QString::number(i), central);
        if (first) {
            l->setFont(first->font());
            l->setPalette(first->palette());
        } else {
            first = l;
        }
        l->setGeometry(30 + i % 100 * 30, 13, 30, 18);
        l->setVisible(false);
    }
    auto* board = new Board(central);
    board->setGeometry(31, 31, kCols * kCell, kRows * kCell);
    w.show();
    return rt::runMessageLoop();
}
