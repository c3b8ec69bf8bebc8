#pragma once
// The system clipboard. Texts cross as the game's texts (the system side is
// Unicode; characters GBK lacks are GB18030's four bytes, as what the player
// types is); pictures as BMP file bytes.
#include <functional>
#include <string>
#include <string_view>

namespace clip {

// Each of these asks the program that owns the clipboard's content once: an
// owner that never answers costs one wait of five seconds (an end signal ends
// it), one that has gone costs none. A caller that wants the text asks for it
// alone, never first whether there is one.

// The clipboard holds text (an empty text counts as none).
bool hasText();
// The clipboard's text as a game text, line breaks as the system gives them except
// that a lone CR (the line end of old Mac programs) becomes CR LF, so that
// every reader of a copied text ends a line there; "" when it holds none.
std::string text();
// The same text, but in each line for which blankLine(line) holds a no-break
// space (U+00A0, which web pages indent with and GBK lacks) comes across as
// a blank instead of as itself. blankLine sees the line, without its line
// break, with its no-break spaces as blanks; it is asked only about lines
// that hold one.
std::string text(const std::function<bool(std::string_view)>& blankLine);
// Whether the text last asked for (by text(), hasText() or a paste into a
// text box) was longer than the game takes (64 MB): the player has been told
// so then, and a caller that found no text says nothing more.
bool lastTextTooLong();
// Replaces the clipboard's content by the text.
void setText(const std::string& gbkText);

// Empties the clipboard: no text and no picture. The program that owns the
// clipboard's content may keep it (on X the server refuses an emptying
// older than the copy), and changeCount() counts the emptying all the same.
void clear();

// How many times the clipboard (not the selection) has told of a change of
// its content, counted from the first call: every copy of any program,
// this one's setText, setPicture and clear included. The same text copied
// again counts again; a content that came back without such a notice does
// not.
unsigned long long changeCount();

// changeCount() once the notices the window system has sent are all told:
// the events waiting in the queue are handled first (user input is left for
// later). A copy's notice is sent before its text can be read, so a count
// taken after reading a text includes the notice of the copy read; on X it
// comes as an event after the copy itself, so the plain count may not yet.
unsigned long long settledChangeCount();

// The clipboard holds a picture.
bool hasPicture();
// The clipboard's picture as the bytes of a 24-bit BMP file; "" when none.
std::string pictureBmp();
// Replaces the clipboard's content by the picture in the bytes (any format
// the picture decoder reads); false when the bytes are no picture.
bool setPicture(const std::string& pictureBytes);

}  // namespace clip
