#pragma once
// The competition site's replies read as plain texts: JSON and HTML are
// searched for their markers, never parsed or run. Every function is pure.
#include <string>
#include <vector>

// The escapes of a reply decoded: JavaScript string escapes, "\u" and "%u"
// followed by four hexadecimal digits, "%" followed by two; the result in GBK
// (characters GBK lacks become "?"). A malformed escape is left as it stands.
std::string unescapeJsonText(const std::string& gbkText);

enum class LevelReplyKind {
    Level,          // the level below was found
    NoCompetition,  // the part is null: no competition runs
    Unrecognised,   // the reply holds no such part
};

struct CompetitionLevel {
    LevelReplyKind kind = LevelReplyKind::Unrecognised;
    std::vector<std::string> rows;
    std::string title, altTitle, author, coAuthor;
};

// The main (extra = false) or extra level of the reply of "/api/competition/".
CompetitionLevel parseCompetitionLevel(const std::string& reply, bool extra);
// "" when the level can become a level file; otherwise what is wrong (GBK):
// rows that are no board lines or more than 101 of them, a name or title
// holding a line break, a control character or a path separator.
std::string competitionLevelProblem(const CompetitionLevel& level);
// The level file: the rows, "title:" (with the alternative title for the
// extra level), "author:", "author+:" (the last line without a line end).
std::string competitionLevelFileText(const CompetitionLevel& level, bool extra);

// The start and end times of the page "/current_comp.php", with "\r\n结束时间:"
// before the end time; "" when the page holds no times.
std::string competitionTimesText(const std::string& reply);

struct SubmissionList {
    bool recognised = false;  // the reply holds a list in square brackets
    std::string issue;        // the competition's number ("" when missing or unusable)
    std::string lines;        // one line (ending in CR LF) per submission
};
// The reply of "/api/competition/submission/?t=main" or "?t=extra".
SubmissionList parseSubmissionList(const std::string& reply, bool extra);

// A name, title or number from the site that may stand in a key line or a
// caption: no line break, no control character, no path separator.
bool isSafeSiteText(const std::string& text);
