/*
 * Carries out the commands that lead out of the program: starting a solver, opening the help page
 * or the homepage, and showing two announcements. For the solver that takes a level, the board is
 * written to a file in the run directory and the path passed as the argument; that file is removed
 * when the solver ends, when it fails to start, or at program exit. The paths of these files are
 * also kept in a list in the shared online state. Failures are reported in message boxes.
 */
#include "online/external.h"

#include <algorithm>

#include "app/collection.h"
#include "app/desktop_open.h"
#include "app/globals.h"
#include "platform/menu_commands.h"
#include "online/online_state.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "platform/runtime.h"

namespace {

const char* kSolverTitle = "求解工具";

std::string toolsFolder() { return files::runDir() + "\\tools"; }

// The solver program, or a message naming it and where it belongs. One in
// "tools" that another user may change is not run, nor one of the same name
// on the search path in its place: the player put it there to be run.
std::string findSolver(const std::string& program) {
    proc::PassedOver passedOver;
    const std::string found = proc::findProgram(program, toolsFolder(), &passedOver);
    if (!passedOver.program.empty()) {
        ui::messageBox(gbk("求解程序") + program + gbk("没有运行：\r\n") + files::displayPath(toolsFolder() + "\\" + program) +
                           gbk("\r\n其他用户可以修改它或它所在的文件夹（") +
                           files::displayPath(files::fromNative(passedOver.othersMayChange)) +
                           gbk("），运行它就可能运行别人放入的程序。\r\n请改用只有自己能修改的求解程序。"),
                       gbk(kSolverTitle), ui::Icon::Warning);
        // An empty result means the player has already been told why, so both callers simply stop.
        return {};
    }
    if (found.empty())
        ui::messageBox(gbk("没有找到求解程序") + program + gbk("。\r\n请把它放在程序目录的tools文件夹中：\r\n") +
                           files::displayPath(toolsFolder() + "\\" + program) + gbk("\r\n或者放在系统的程序搜索路径上。"),
                       gbk(kSolverTitle), ui::Icon::Warning);
    return found;
}

// Serves both the end of the solver and a failed start. The file is removed first, as that needs
// only the path; the list is touched only while the globals are ready.
void forgetSolverInput(const std::string& path) {
    files::removeFile(path);
    if (!globalsReady()) return;
    auto& list = G().online.solverInputFiles;
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
}

void runSolverOnLevel() {
    const auto& a = G().app;
    if (!levelOnBoard()) {
        ui::messageBox(gbk("当前没有打开的关卡"), gbk(kSolverTitle), ui::Icon::Information);
        return;
    }
    // Looked up before the input is written, so a missing solver leaves no file behind.
    const std::string program = findSolver("BoxSearch6.exe");
    if (program.empty()) return;
    const std::string input = files::runDir() + "\\" + solverInputFileName(a.currentLevel);
    if (!files::writeBytesAtomic(input, solverInputText(a.board))) {
        ui::messageBox(gbk("求解文件写入失败：") + files::displayPath(input), gbk(kSolverTitle), ui::Icon::Error);
        return;
    }
    // The input file goes when the solver has ended, or with this program.
    G().online.solverInputFiles.push_back(input);
    // The routine holds its own copy of the path and does not use the list, so it does not depend
    // on the globals at exit.
    rt::registerExitRoutine([input] { files::removeFile(input); });
    // The callback also copies the path, because the solver can run on long after this function
    // has returned.
    if (!proc::startWatched(program, {files::toNative(input)}, files::runDir(), [input] { forgetSolverInput(input); })) {
        forgetSolverInput(input);
        ui::messageBox(gbk("求解程序无法启动：") + cp::utf8ToGbk(program), gbk(kSolverTitle), ui::Icon::Error);
    }
}

void runSolverAlone() {
    const std::string program = findSolver("sokoban722.exe");
    if (program.empty()) return;
    // This solver gets no argument and no input file, so there is nothing to clean up when it
    // ends.
    if (!proc::startWatched(program, {}, files::runDir(), {}))
        ui::messageBox(gbk("求解程序无法启动：") + cp::utf8ToGbk(program), gbk(kSolverTitle), ui::Icon::Error);
}

}  // namespace

std::string solverInputText(const core::Board& board) { return core::levelTextOf(board, core::FloorChar::Dash, "\r\n"); }

// Level 12 gives "第12关求解.xsb". The name depends on the level number alone, so another run on the
// same level writes to the same path.
std::string solverInputFileName(int level) { return gbk("第") + std::to_string(level) + gbk("关求解.xsb"); }

bool isWebAddress(const std::string& address) {
    auto startsNoCase = [&](const std::string& prefix) {
        if (address.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
        return true;
    };
    // A space, tab or line break anywhere in the address refuses it, even behind a valid scheme.
    return (startsNoCase("http://") || startsNoCase("https://")) && address.find_first_of(" \r\n\t") == std::string::npos;
}

void cmdRunExternalSolver(bool withLevel) {
    if (withLevel) runSolverOnLevel();
    else runSolverAlone();
}

void cmdOpenHelp() {
    const std::string page = files::runDir() + "\\readme.htm";
    const auto bytes = res::bytes("help/readme.htm");
    const auto installed = files::readBytes(page);
    files::FileError error;
    // The page is written only when a built-in copy exists and the one on disk is missing or
    // differs. Without a built-in copy, whatever is on disk is opened. A failed write stops the
    // command, so an outdated page is not shown as the current help.
    if (bytes && (!installed || *installed != *bytes) && !files::writeBytesAtomic(page, *bytes, &error)) {
        ui::messageBox(gbk("帮助文档无法写入：") + files::displayPath(page) + (error ? "\r\n" + causeLine(error) : std::string()),
                       gbk("帮助"), ui::Icon::Error);
        return;
    }
    openWithDesktopOrTell(page, {gbk("没有能打开帮助文档的程序，请用浏览器打开：\r\n") + files::displayPath(page), gbk("帮助"),
                                 ui::Icon::Information});
}

void cmdOpenHomepage() {
    const std::string& address = G().app.homepageAddress;
    // The same desktop call opens local files, as cmdOpenHelp does with its page, so an address
    // that is not http or https must be stopped here.
    if (!isWebAddress(address)) {
        ui::messageBox(gbk("程序主页的地址不是http或https网址：") + address, gbk("程序主页"), ui::Icon::Warning);
        return;
    }
    openWithDesktopOrTell(address, {gbk("没有能打开网页的程序，请用浏览器访问：\r\n") + address, gbk("程序主页"), ui::Icon::Information});
}

void cmdShowNotOpen(const std::string& message) { ui::messageBox(message, gbk("对不起,此功能未对外开放")); }

void bindExternalCommands(ui::WindowId w) {
    bindMenuCommands(w, {
        {"BosSearch求解工具中文版", [] { cmdRunExternalSolver(true); }},
        {"Sokoban722求解工具英文版", [] { cmdRunExternalSolver(false); }},
        {"程序操作帮助文档_F1键", cmdOpenHelp},
        {"TovikSOKOBAN程序主页", cmdOpenHomepage},
        {"Tovik推箱子级别考核", [] { cmdShowNotOpen(gbk("请留意官网")); }},
        {"Tovik推箱子网络世界", [] { cmdShowNotOpen(gbk("箱子网络世界,集中推箱子的各种变种")); }},
    });
}
