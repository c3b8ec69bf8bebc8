#pragma once
// What the display suites share: picking menu items as the player does, and
// reading one line of the settings file.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QWidget>

#include <string>

#include "app/settings.h"
#include "platform/files.h"

// Picks a menu item through its action, as a click does.
inline void clickMenuItem(const std::string& captionUtf8) {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QAction* a : top->findChildren<QAction*>())
            if (a->text() == QString::fromStdString(captionUtf8)) {
                a->trigger();
                return;
            }
    FAIL() << "no menu item " << captionUtf8;
}

// The settings line of a key, "" when there is none.
inline std::string settingLine(const std::string& key) {
    for (const std::string& l : files::splitLines(files::readBytes(settingsFilePath()).value_or("")))
        if (l.rfind(key + "=", 0) == 0) return l;
    return {};
}
