// The robot-game commands and the big-character copy over the current board.
#include "app/clipboard_levels.h"
#include "app/collection.h"
#include "app/globals.h"
#include "convert/clipboard_tools.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace {

// The current board as a value; an empty one while no level is on the board.
core::Board currentBoard() { return G().app.board; }

void showOutsideGrades() {
    ui::messageBox(gbk("本关卡不在QQ推箱子的级别范围内\r\nQQ推箱子的关卡级别为1-15级\r\n"
                       "每个级别的计算公式为(级别+7)×(级别+7)的范围内"),
                   gbk("关卡在QQ推箱子中的级别"), ui::Icon::Error);
}

void replaceClipboardText(const std::string& text) {
    clip::clear();
    clip::setText(text);
}

}  // namespace

// An empty board has area 0 and so grade 0, the same answer as for a board too small or too large;
// the commands below show one message for all of these.
int computeQqGrade() {
    const core::Board b = currentBoard();
    return qqGradeOf(b.rows(), b.cols());
}

std::string encodeQqLevelCode() {
    const core::Board b = currentBoard();
    return qqLevelCodeOf(qqCellString(b), b.cols());
}

// The grade is tested before anything is copied, so a board outside the grades leaves the
// clipboard as it was. This holds for all five variants, even those whose text carries no grade.
void cmdCopyQqCommand(QqVariant variant) {
    const int grade = computeQqGrade();
    if (grade == 0) {
        showOutsideGrades();
        return;
    }
    replaceClipboardText(qqCommandText(variant, grade, encodeQqLevelCode()));
    const std::string& pasteHint = gbk("已经保存在剪辑板\r\n粘贴到游戏中(QQ群)即可");
    switch (variant) {
    case QqVariant::Bounty: ui::messageBox(pasteHint, gbk("赏金命令已生成"), ui::Icon::Information); break;
    case QqVariant::Share: ui::messageBox(pasteHint, gbk("分享新关卡命令已生成"), ui::Icon::Information); break;
    // The title names one level above the board's own grade: a 10 by 10 board has grade 3 and is
    // offered to players of level 4.
    case QqVariant::Garrison:
        ui::messageBox(gbk("城池换防命令已生成\r\n并且已经保存在剪辑板\r\n粘贴到游戏中(QQ群)即可"),
                       gbk("此关适合 ") + std::to_string(grade + 1) + gbk(" 级游戏者占领的城池换防"),
                       ui::Icon::Information);
        break;
    // These two show no message; the new clipboard text is the only result.
    case QqVariant::Upgrade:
    case QqVariant::Boss: break;
    }
}

void cmdShowQqGrade() {
    const int grade = computeQqGrade();
    if (grade == 0) {
        showOutsideGrades();
        return;
    }
    const std::string g = std::to_string(grade);
    ui::messageBox(gbk("本关卡级别为 ") + g +
                       gbk("级\r\nQQ推箱子的关卡级别为1-15级\r\n每个级别的计算公式为(级别+7)×(级别+7)的范围内"),
                   g + gbk(" 级 关卡(QQ群推箱子)"), ui::Icon::Information);
}

void cmdOpenClipboardQqLevel() {
    const std::string text = clip::text();
    if (text.empty()) return;
    const std::string level = decodeQqLevelCode(text);
    // A text that is no level code leaves the clipboard and the last decoded
    // level as they were.
    if (level.empty()) {
        ui::messageBox(gbk("剪辑板中未发现QQ群机器人发送的关卡代码，请再复制一遍！"), gbk("打开失败"),
                       ui::Icon::Information);
        return;
    }
    const std::string path = files::runDir() + "\\qqsokoban.xsb";
    // The clipboard is cleared only after the file is written, so a failed write leaves the code
    // there for another try.
    if (!writeFileOrSayWhy(path, level)) return;
    clip::clear();
    openCollection(path);
}

// Takes the whole collection instead of the current board and tests no grade, so levels outside 1
// to 15 are exported too.
void cmdExportQqLevelSet() {
    const auto& a = G().app;
    const std::string path = files::runDir() + "\\" + gbk("QQ群关卡转换");
    writeFileOrSayWhy(path, qqExportText(a.levelLines, a.levelCount));
}

// No grade is tested here either, so the size of the board does not matter.
void cmdCopyBigCharacterLevel() { replaceClipboardText(bigCharacterText(currentBoard())); }
