#pragma once
// What the recording and the screenshot share: the capture of the game area
// and the HTML page that shows a result in the browser.
#include <string>

// The BMP file bytes of what the animation box shows, in the window
// capture's layout (44-byte information block, pixels from byte 58); ""
// when there is no such box.
std::string captureWindowBitmap(int box);

// Text for an HTML page: & < > " become entities. GBK trail bytes never fall
// on these characters, so the text is escaped byte by byte.
std::string htmlEscaped(const std::string& text);

// A page the game writes declares "charset=gb2312"; one that holds a
// character GBK lacks (typed or pasted, kept in GB18030's four bytes) declares
// "charset=gb18030" instead, so that a browser or a spreadsheet program reads
// that character too. A page of GBK characters alone is left as it is.
std::string declaredForItsCharacters(std::string page);

// The result page: the fixed frame, the picture element of `height` × `width`
// pixels whose attribute text is `pictureText` (` src="…" width=`), the level
// lines (collection file, level number, counts) and `creditText`, followed by
// one zero byte. The collection file name is escaped here; the caller
// escapes what it puts in the credit text.
std::string resultPage(int height, const std::string& pictureText, int width, const std::string& creditText);

// Opens a page of the run directory in the desktop's browser; a message
// names the page when no browser could be started.
void openResultPage(const std::string& gamePath);

// Implementer's values of the credit lines.
inline constexpr const char* kMakerName = "Tovik";
inline constexpr const char* kMakerSiteName = "Tovik网";
