// The competition site's replies as the client reads them: the escape
// decoder, the level, times and submission-list readers, the reply cookies.
// A level that passes the check must give a level file of its rows and
// exactly three key lines.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/competition_replies.h"
#include "online/http_client.h"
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
    return 0;
}
