#include "online/competition.h"

#include "app/collection.h"
#include "app/globals.h"
#include "platform/menu_commands.h"
#include "online/competition_replies.h"
#include "online/competition_submit.h"
#include "online/online_state.h"
#include "online/reply_charset.h"
#include "online/text_cut.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace {

constexpr const char* kCompetitionItems[] = {
    "推箱子比赛简介", "看看比赛主关_载入关卡", "看看比赛副关_载入关卡", "提交过关答案_上传答案", "完成比赛仓库员列表",
};

void setCompetitionItemsEnabled(bool enabled) {
    const ui::WindowId w = G().mainWindow;
    if (!w || !ui::windowExists(w)) return;
    for (const char* item : kCompetitionItems) ui::setEnabled(w, gbk(item), enabled);
}

void showFailure(const std::string& what, const std::string& title) { ui::messageBox(what, title, ui::Icon::Error); }

void showCompetitionTimes() {
    HttpCall call;
    call.address = competitionSiteAddress() + "/current_comp.php";
    call.post = true;
    const HttpResult r = competitionExchange(call);
    if (r.cancelled) return;
    const std::string title = gbk("比赛时间请查看下面,目前无法加载");
    if (!r.ok) {
        showFailure(gbk("目前没有进行中的比赛，读取比赛时间也失败了：\r\n") + r.failure, title);
        return;
    }
    const std::string times = competitionTimesText(r.body);
    if (trimSpaces(times).empty()) {
        showFailure(gbk("目前没有进行中的比赛，比赛网站的回复中也没有找到比赛时间"), title);
        return;
    }
    ui::messageBox(gbk("开始时间:") + times, title, ui::Icon::Information);
}


void onCompetitionListWindowCreated(ui::WindowId w) {
    const auto& o = G().online;
    ui::setCaption(w, gbk("Vorlin第") + o.competitionIssue + gbk("期比赛提交答案列表"));
    ui::setText(w, gbk("编辑框1"), o.competitionMainList);
    ui::setText(w, gbk("编辑框2"), o.competitionExtraList);
}

}  // namespace

std::string competitionSiteAddress() { return G().app.competitionSiteAddress; }
std::string resultsSiteAddress() { return G().app.resultsSiteAddress; }

bool competitionRequestRunning() { return G().online.requestActive != 0; }

HttpResult competitionExchange(const HttpCall& call) {
    G().online.requestActive = 1;
    setCompetitionItemsEnabled(false);
    HttpCall timed = call;
    timed.timeoutSeconds = G().online.requestTimeoutSeconds;
    HttpResult r = httpRequest(timed);
    if (globalsReady()) {
        G().online.requestActive = 0;
        setCompetitionItemsEnabled(true);
    }
    if (r.ok) {
        // The replies are read as the text the site declares, never as bytes.
        ReplyText text = replyTextInGbk(r.body, r.contentType);
        r.ok = text.ok;
        r.replyUnreadable = !text.ok;
        r.body = std::move(text.text);
        r.failure = std::move(text.failure);
    }
    return r;
}

std::string competitionLevelPath(bool extra) {
    return files::runDir() + "\\xsb\\" + (extra ? gbk("比赛副关.xsb") : gbk("比赛主关.xsb"));
}

void cmdShowCompetitionIntro() {
    const std::string text =
        gbk("推箱子比赛是一项每月举行一次的网上推箱子比赛，多年来从未间断。每期比赛发布一个主关和一个副关，"
            "参赛者在比赛期间提交自己的答案，比赛结束后按移动数和推动数排出名次并公布全部答案。\r\n"
            "参赛者来自中国大陆、台湾、香港、澳门，也来自德国、法国、丹麦、巴西、西班牙、比利时、捷克、日本、"
            "俄罗斯、印度、美国等许多国家和地区。\r\n"
            "参加比赛只需要一个能读入标准XSB格式关卡、能写出LURD格式答案的推箱子程序，本程序就可以做到："
            "用\"看看比赛主关\"或\"看看比赛副关\"载入关卡，过关后用\"提交过关答案\"把答案上传到比赛网站。\r\n"
            "比赛由推箱子爱好者义务组织和维护，比赛网站：") +
        competitionSiteAddress() + "\r\n" +
        gbk("加载比赛关卡,必须在比赛时间段内,如需要往期的比赛关卡,可到软件的XSB目录中加载");
    ui::messageBox(text, gbk("Vorlin推箱子比赛简介"));
}

void cmdLoadCompetitionLevel(bool extra) {
    if (competitionRequestRunning()) return;
    HttpCall call;
    call.address = competitionSiteAddress() + "/api/competition/";
    const HttpResult r = competitionExchange(call);
    if (r.cancelled) return;
    const std::string title = gbk("比赛关卡下载失败");
    if (!r.ok) {
        showFailure(r.failure, title);
        return;
    }
    const CompetitionLevel level = parseCompetitionLevel(r.body, extra);
    if (level.kind == LevelReplyKind::NoCompetition) {
        showCompetitionTimes();
        return;
    }
    if (level.kind == LevelReplyKind::Unrecognised) {
        showFailure(gbk("比赛网站的回复中没有找到比赛关卡"), title);
        return;
    }
    if (const std::string problem = competitionLevelProblem(level); !problem.empty()) {
        showFailure(problem, title);
        return;
    }
    const std::string path = competitionLevelPath(extra);
    if (!files::makeFolder(files::folderOf(path)) ||
        !files::writeBytesAtomic(path, competitionLevelFileText(level, extra))) {
        showFailure(gbk("比赛关卡文件写入失败：") + files::displayPath(path), title);
        return;
    }
    openCollection(path);
}

void cmdShowCompetitionSubmissions() {
    if (competitionRequestRunning()) return;
    std::string problems;
    SubmissionList lists[2];
    for (int extra = 0; extra < 2; ++extra) {
        HttpCall call;
        call.address = competitionSiteAddress() + "/api/competition/submission/?t=" + (extra ? "extra" : "main");
        const HttpResult r = competitionExchange(call);
        if (r.cancelled) return;
        const std::string which = extra ? gbk("副关列表：") : gbk("主关列表：");
        if (!r.ok) {
            problems += which + r.failure + "\r\n";
            continue;
        }
        lists[extra] = parseSubmissionList(r.body, extra == 1);
        if (!lists[extra].recognised) problems += which + gbk("比赛网站的回复无法识别") + "\r\n";
    }
    if (!problems.empty()) showFailure(problems, gbk("比赛提交列表下载失败"));
    if (!lists[0].recognised && !lists[1].recognised) return;
    auto& o = G().online;
    o.competitionIssue = lists[0].issue;
    o.competitionMainList = lists[0].lines;
    o.competitionExtraList = lists[1].lines;
    const ui::WindowId w = ui::loadWindow("CompetitionListWindow", onCompetitionListWindowCreated);
    if (!w) return;
    ui::moveWindow(w, 50, 50);
    ui::showModal(w);
    if (ui::windowExists(w)) ui::closeWindow(w);
}

void bindCompetitionCommands(ui::WindowId w) {
    bindMenuCommands(w, {
        {"推箱子比赛简介", cmdShowCompetitionIntro},
        {"看看比赛主关_载入关卡", [] { cmdLoadCompetitionLevel(false); }},
        {"看看比赛副关_载入关卡", [] { cmdLoadCompetitionLevel(true); }},
        {"提交过关答案_上传答案", cmdOpenCompetitionSubmit},
        {"完成比赛仓库员列表", cmdShowCompetitionSubmissions},
    });
}
