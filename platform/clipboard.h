#pragma once
// The system clipboard. Texts cross as GBK bytes (the system side is
// Unicode; characters GBK lacks become '?'); pictures as BMP file bytes.
#include <string>

namespace clip {

// The clipboard holds text (an empty text counts as none).
bool hasText();
// The clipboard's text in GBK, line breaks as the system gives them; "" when
// it holds none.
std::string text();
// Replaces the clipboard's content by the text.
void setText(const std::string& gbkText);

// Empties the clipboard: no text and no picture.
void clear();

// The clipboard holds a picture.
bool hasPicture();
// The clipboard's picture as the bytes of a 24-bit BMP file; "" when none.
std::string pictureBmp();
// Replaces the clipboard's content by the picture in the bytes (any format
// the picture decoder reads); false when the bytes are no picture.
bool setPicture(const std::string& pictureBytes);

}  // namespace clip
