#include "play/completion.h"

#include "app/collection.h"
#include "app/globals.h"
#include "app/progress.h"
#include "app/solution_records.h"
#include "display/side_menu.h"
#include "platform/codepage.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "platform/ui.h"
#include "play/play_state.h"
#include "play/step_engine.h"

namespace {

std::string solutionText() { return std::string(G().play.movesToPosition()); }

int boxesOffGoal() { return G().app.board.count(kBox); }

void playSolvedSound() {
    static const std::string wav = res::bytes("sounds/solved.wav").value_or(std::string());
    sound::playWav(wav);
}

bool askYesNo(const char* text, const char* title) {
    return ui::messageBox(gbk(text), gbk(title), ui::Icon::Question, ui::Buttons::YesNo) == ui::Answer::Yes;
}

// The store refused the row or the better count (a full disk, a database
// the player may not write): the player must know the solve is not kept,
// and why where the store says.
void sayRecordNotKept() {
    const std::string cause = recordsWriteFailureCause();
    ui::messageBox(gbk("解答记录没能写入数据库，本次破解没有保存！") + (cause.empty() ? cause : "\r\n" + cause),
                   gbk("记录写入失败"), ui::Icon::Error);
}

void goToNextLevel() {
    auto& a = G().app;
    a.currentLevel += 1;
    loadLevel(a.currentLevel);
}

// The first solve of the level: its row, the congratulation, the next-level
// offer. True when the routine goes on to the resume step.
bool recordFirstSolve(const std::string& mp, const std::string& solution) {
    auto& a = G().app;
    const auto& p = G().play;
    if (!addLevelRecord(p.moveCount, p.pushCount, solution)) {
        sayRecordNotKept();
    } else {
        ui::messageBox(gbk("Pellow手记录更新为　　") + mp, gbk("恭喜你第一个破解该关卡"), ui::Icon::Information);
        a.recordStatusText = gbk("Pellow手有解") +
                             (a.levelSolutionCount >= 1
                                  ? gbk("★箱子文件有") + std::to_string(a.levelSolutionCount) + gbk("个答案")
                                  : gbk("★箱子文件无解"));
        writeStatusText(p.moveCount, p.pushCount);
    }
    if (a.currentLevel == a.levelCount) {
        askYesNo("此关卡是本关卡最后一关", "恭喜你破解此关卡");
        return true;
    }
    if (askYesNo("是否进入下一关挑战？", "恭喜你破解此关卡")) {
        goToNextLevel();
        return false;
    }
    return true;
}

void recordImprovement(int improved, const std::string& mp) {
    auto& a = G().app;
    const auto& p = G().play;
    if (improved >= 1) {
        writeStatusText(p.moveCount, p.pushCount);
        static const char* titles[] = {"", "恭喜你刷新移动记录", "恭喜你刷新推动记录", "恭喜你同时刷新移动和推动记录"};
        bool yes = ui::messageBox(gbk("Pellow手记录更新为　　") + mp + gbk("\r\n是否进入下一个关？"), gbk(titles[improved]),
                                  ui::Icon::Question, ui::Buttons::YesNo) == ui::Answer::Yes;
        if (yes && a.currentLevel != a.levelCount) {
            goToNextLevel();
            return;
        }
    }
    if (a.currentLevel == a.levelCount) {
        ui::messageBox(gbk("已经最后一关!"), gbk("恭喜你破解此关卡集"), ui::Icon::Information);
        return;
    }
    if (askYesNo("是否进入下一关挑战？", "恭喜你破解此关卡")) goToNextLevel();
}

}  // namespace

void checkCompletion() {
    // Without a level with boxes there is nothing to solve and nothing to record.
    if (!levelWithBoxesOnBoard()) return;
    auto& a = G().app;
    auto& p = G().play;
    const std::string solution = solutionText();
    if (boxesOffGoal() == 0 && a.recordsDbOpen == 1) {
        G().app.levelSolved = 1;
        if (a.settingSound == 1) playSolvedSound();
        const std::string mp = movesPushesText(p.moveCount, p.pushCount);
        if (a.levelRecordFound == 1) {
            int improved = improveLevelRecord(p.moveCount, p.pushCount, solution);
            if (improved == kImprovementRefused) {
                sayRecordNotKept();
                recordImprovement(0, mp);  // then the next-level offer, as without an improvement
                return;
            }
            if (improved >= 0) {
                recordImprovement(improved, mp);
                return;
            }
            // The row was deleted meanwhile: this solve is a first solve again.
        }
        if (!recordFirstSolve(mp, solution)) return;
    }
    keepResumeFileCurrent();
}

void keepResumeFileCurrent() {
    if (G().app.progressAutosave == 1) writeResumeFile(solutionText());
}
