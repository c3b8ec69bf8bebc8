// The competition site's replies as the client reads them: the escape
// decoder, the level, times and submission-list readers, the reply cookies,
// the results site's verdict, the marker cuts the readers use, the request
// headers and addresses built from what a reply or the player gives, and a
// reply read by its declared character set (readable: whole GBK characters;
// unreadable: a message).
// A level that passes the check must give a level file of its rows and
// exactly three key lines.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/competition_replies.h"
#include "online/competition_submit.h"
#include "online/http_client.h"
#include "online/reply_charset.h"
#include "online/text_cut.h"
#include "platform/codepage.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)unescapeJsonText(text);
    for (bool extra : {false, true}) {
        const CompetitionLevel level = parseCompetitionLevel(text, extra);
        if (level.kind == LevelReplyKind::Level && competitionLevelProblem(level).empty()) {
            const std::string file = competitionLevelFileText(level, extra);
            if (level.rows.size() > 101) std::abort();
            if (files::splitLines(file).size() != level.rows.size() + 3) std::abort();
        }
        const SubmissionList list = parseSubmissionList(text, extra);
        if (!isSafeSiteText(list.issue)) std::abort();
    }
    (void)competitionTimesText(text);
    (void)replyCookiesOf(text);
    (void)submitVerdictOf(text);

    // The first line as a marker or an address, the rest as the text.
    const std::size_t cut = text.find('\n');
    const std::string head = text.substr(0, cut);
    const std::string rest = cut == std::string::npos ? std::string() : text.substr(cut + 1);
    if (!head.empty()) {
        const std::size_t at = gbkFind(rest, head);
        if (at != std::string::npos && rest.compare(at, head.size(), head) != 0) std::abort();
        (void)gbkFind(rest, head, rest.size() / 2, false);
        if (gbkReplaceAll(rest, head, head) != rest) std::abort();
    }
    (void)textBetween(rest, head, head.substr(head.size() / 2));
    (void)textBefore(rest, head);
    (void)trimSpaces(rest);
    const std::string address = withScheme(head);
    if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) std::abort();
    for (bool post : {false, true}) (void)completeRequestHeaders(rest, head, post, rest);
    (void)userAgentOf(rest);

    // The first line as the Content-Type, the rest as the body.
    (void)declaredCharset(head, rest);
    const ReplyText reply = replyTextInGbk(rest, head);
    if (reply.ok != reply.failure.empty()) std::abort();
    if (reply.ok && !cp::gbkChecked(reply.text)) std::abort();
    return 0;
}
