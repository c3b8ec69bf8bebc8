#pragma once
// The workbook import window driven as the player drives it, with a
// converter of the test's own in place of LibreOffice where a test asks for
// one. The conversion's limits and the search path are as they were once
// the test ends.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/globals.h"
#include "convert/convert_state.h"
#include "platform/spreadsheet.h"
#include "support/game_fixture.h"
#include "support/input.h"

namespace testing_support {

class SheetImportTest : public GameTest {
protected:
    void TearDown() override {
        sheet::setConversionProcessorTimeLimit(sheet::kConversionProcessorMs);
        sheet::setConversionIdleLimit(sheet::kConversionIdleMs);
        sheet::setConversionMemoryLimit(sheet::kConversionMemoryBytes);
        sheet::setConversionClockLimit(sheet::kConversionClockMs);
        if (!path_.empty()) setenv("PATH", path_.c_str(), 1);
        GameTest::TearDown();
    }
    // The folder of fakeConverter.
    std::string bin() const { return dir.native() + "/bin"; }
    // A converter of our own in place of LibreOffice: a shell script with this
    // body, first on the search path until the test ends.
    void fakeConverter(const std::string& body) {
        std::filesystem::create_directories(bin());
        std::ofstream(bin() + "/soffice") << "#!/bin/sh\n" << body;
        std::filesystem::permissions(bin() + "/soffice", std::filesystem::perms::owner_all);
        if (path_.empty()) path_ = std::getenv("PATH");
        setenv("PATH", (bin() + ":" + path_).c_str(), 1);
    }
    // Runs body while the import window is open, then closes it.
    void withImportWindow(const std::function<void()>& body) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = true;
            body();
            if (int w = G().convert.sheetImportWindow) ui::closeWindow(w);
        });
        triggerMenuItem("专用推箱子关卡Excel数据库文件转换XSB关卡文件");
        EXPECT_TRUE(ran);
    }
    int w() const { return G().convert.sheetImportWindow; }
    void click(const char* button) { clickMouse(control(button), Qt::LeftButton); }
    // A control of the import window by its name.
    static QWidget* control(const char* name) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "SheetImportWindow" && top->isVisible())
                if (auto* c = top->findChild<QWidget*>(QString::fromUtf8(name))) return c;
        ADD_FAILURE() << "no control " << name;
        return nullptr;
    }
    // Loads the workbook (a file of the run directory) with the window's
    // load button.
    void load(const std::string& nameUtf8) {
        dialogs.fileChoices.push_back(dir.gamePath(nameUtf8));
        click("按钮1");
    }

private:
    std::string path_;
};

}  // namespace testing_support
