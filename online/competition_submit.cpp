/*
 * Runs the modal window in which an entrant sends an answer to the results site. Opening it binds
 * the controls and resets the country, which is kept in the shared online state and changed by the
 * combo box. A click on the submit button checks the three text boxes, converts them to GBK, posts
 * the form through competitionExchange and shows a message chosen from the reply. The other
 * functions build the form body and judge the reply without touching the window.
 */
#include "online/competition_submit.h"

#include <array>
#include <utility>

#include "app/globals.h"
#include "online/competition.h"
#include "online/online_state.h"
#include "online/text_cut.h"
#include "platform/canvas.h"
#include "platform/canvas_control.h"
#include "platform/codepage.h"
#include "platform/http.h"
#include "platform/resources.h"
#include "platform/ui.h"
#include "play/play_state.h"

namespace {

// The position of a code is the combo box index, so the order must match the entries there. Fewer
// codes than kCountryCount would leave null pointers at the end, which countryCodeAt would then
// turn into a string.
constexpr std::array<const char*, kCountryCount> kCodes = {
    "CN", "TW", "HK", "MO", "AF", "BG", "DE", "FR", "DK", "BR", "ES", "AW", "BE", "CZ", "JP", "RU", "IN", "US",
};

const char* kNameBox = "编辑框2";
const char* kEmailBox = "编辑框3";
const char* kAnswerBox = "编辑框1";
const char* kSubmitButton = "按钮1";

void showFlag(ui::WindowId w, const std::string& code) {
    const auto bytes = res::bytes("flags/" + code + ".png");
    // A code without a flag picture clears the box, so the previous country's flag does not
    // remain.
    ui::setPictureBox(w, gbk("图片框1"), bytes ? pic::Picture::fromBytes(*bytes) : pic::Picture());
}

void onCountrySelected(ui::WindowId w, int index) {
    const std::string code = countryCodeAt(index);
    // An index outside the table leaves both the chosen country and its flag as they were.
    if (code.empty()) return;
    G().online.competitionCountry = code;
    showFlag(w, code);
}

void onPasteMovesClicked(ui::WindowId w) {
    // The moves are added behind what the box already holds; nothing typed there is replaced.
    ui::setText(w, gbk(kAnswerBox), ui::text(w, gbk(kAnswerBox)) + std::string(G().play.movesToPosition()));
}

void onSubmitAnswerClicked(ui::WindowId w) {
    if (competitionRequestRunning()) return;
    const std::string name = ui::text(w, gbk(kNameBox));
    const std::string email = ui::text(w, gbk(kEmailBox));
    const std::string answer = ui::text(w, gbk(kAnswerBox));
    if (name.empty()) {
        ui::messageBox(gbk("用户名称不能为空!"), gbk("用户名错误"), ui::Icon::Error);
        return;
    }
    if (email.empty()) {
        ui::messageBox(gbk("联系方式不能为空!"), gbk("电子信箱错误"), ui::Icon::Error);
        return;
    }
    if (answer.empty()) {
        ui::messageBox(gbk("答案内容不能为空"), gbk("答案错误"), ui::Icon::Error);
        return;
    }
    // The site reads GBK alone: a character it cannot take is named before
    // anything is sent, never sent as "?".
    const std::pair<const char*, const std::string*> boxes[] = {
        {"用户名称", &name}, {"联系方式", &email}, {"答案内容", &answer}};
    for (const auto& [box, text] : boxes)
        if (const std::string lacking = cp::charactersGbkLacks(*text); !lacking.empty()) {
            ui::messageBox(gbk(box) + gbk("中有比赛网站无法接收的字符：") + lacking +
                               gbk("\r\n比赛网站只接收GBK编码的文字，请修改后再提交"),
                           gbk("答案没有提交"), ui::Icon::Error);
            return;
        }
    HttpCall call;
    call.address = resultsSiteAddress() + "/submit_result.php";
    call.post = true;
    // The conversion comes after the check above, which has already turned away characters GBK
    // lacks.
    call.body = submitFormBody(cp::gb18030ToGbk(name), G().online.competitionCountry, cp::gb18030ToGbk(email),
                               cp::gb18030ToGbk(answer));
    // Disabled until the exchange is over, so a second click cannot send the same answer again.
    ui::setEnabled(w, gbk(kSubmitButton), false);
    const HttpResult r = competitionExchange(call);
    if (r.cancelled) return;
    // The window may have been closed while the exchange ran, so it is looked up again before its
    // button is touched.
    if (ui::windowExists(w)) ui::setEnabled(w, gbk(kSubmitButton), true);
    // Must come before the test of r.ok: an unreadable reply is a failed exchange too, and the
    // message there would say that the answer was not submitted.
    if (r.replyUnreadable) {
        // The answer went out; only the site's verdict is unknown.
        ui::messageBox(gbk("答案已经发送，但比赛网站的回复无法读取，不知道是否提交成功：\r\n") + r.failure,
                       gbk("提交结果不明"), ui::Icon::Warning);
        return;
    }
    if (!r.ok) {
        ui::messageBox(gbk("答案没有提交到比赛网站：\r\n") + r.failure, gbk("提交失败"), ui::Icon::Error);
        return;
    }
    switch (submitVerdictOf(r.body)) {
    case SubmitVerdict::NotStarted:
        ui::messageBox(gbk("不在比赛时间,不接收答案信息"), gbk("比赛尚未开始"), ui::Icon::Error);
        break;
    case SubmitVerdict::NotCorrect:
        ui::messageBox(gbk("答案提交失败,请重新检查您的LURD答案,再提交!"), gbk("发现不正确的答案"), ui::Icon::Error);
        break;
    case SubmitVerdict::Accepted:
        ui::messageBox(gbk("答案已经成功提交到比赛网站!\r\n在当前的基础有更好的推移方案,你可以试下!"), gbk("谢谢参与"),
                       ui::Icon::Information);
        break;
    }
}

void bindSubmitWindow(ui::WindowId w) {
    G().online.submitWindow = w;
    // For this event e.delta is used as the index of the chosen entry.
    ui::bind(w, gbk("组合框1"), ui::Event::Changed, [w](const ui::EventArgs& e) { onCountrySelected(w, e.delta); });
    ui::bind(w, gbk("按钮2"), ui::Event::Click, [w](const ui::EventArgs&) { onPasteMovesClicked(w); });
    ui::bind(w, gbk(kSubmitButton), ui::Event::Click, [w](const ui::EventArgs&) { onSubmitAnswerClicked(w); });
    // onCompetitionSubmitWindowCreated
    G().online.competitionCountry = "CN";
    showFlag(w, "CN");
}

}  // namespace

std::string countryCodeAt(int index) {
    return index >= 0 && index < kCountryCount ? kCodes[static_cast<std::size_t>(index)] : std::string();
}

std::string submitFormBody(const std::string& name, const std::string& country, const std::string& email,
                           const std::string& answer) {
    return "nickname=" + http::urlEncode(name) + "&country=" + http::urlEncode(country) +
           "&email=" + http::urlEncode(email) + "&lurd=" + http::urlEncode(answer);
}

SubmitVerdict submitVerdictOf(const std::string& reply) {
    if (gbkContains(reply, gbk("比赛尚未开始"))) return SubmitVerdict::NotStarted;
    if (gbkContains(reply, "NOT correct")) return SubmitVerdict::NotCorrect;
    // The fallback: a reply with neither phrase, even an empty one, gives this verdict.
    return SubmitVerdict::Accepted;
}

void cmdOpenCompetitionSubmit() {
    if (competitionRequestRunning()) return;
    const ui::WindowId w = ui::loadWindow("CompetitionSubmitWindow", bindSubmitWindow);
    if (!w) return;
    ui::moveWindow(w, 50, 50);
    ui::showModal(w);
    // The window can outlast the modal loop and is then closed here; the stored id is cleared in
    // either case, so it does not point to a closed window.
    if (ui::windowExists(w)) ui::closeWindow(w);
    G().online.submitWindow = 0;
}
