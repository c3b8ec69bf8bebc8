// A modal window of the game waits for its events: while the player looks at
// it and nothing happens, the program sleeps instead of polling.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "support/game_fixture.h"
#include "support/input.h"

using ModalWindow = testing_support::GameTest;

TEST_F(ModalWindow, AnOpenOneLetsTheProgramSleep) {
    ASSERT_NE(bootToGameArea(), nullptr);
    int sleeps = 0;
    bool shown = false;
    QTimer::singleShot(50, [&] {
        QWidget* w = QApplication::activeModalWidget();
        shown = w && w->objectName() == QStringLiteral("MoveRecordWindow");
        // From here the window's own loop runs alone for 300 ms.
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, w,
                         [&] { ++sleeps; });
        QTimer::singleShot(300, w, [w] { w->close(); });
    });
    testing_support::triggerMenuItem("破关档管理窗口");  // returns when the window has closed
    ASSERT_TRUE(shown);
    EXPECT_GE(sleeps, 1) << "the window's loop never waited for an event";
}
