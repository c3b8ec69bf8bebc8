#pragma once
// GIF files through giflib: one still frame from a picture, and what an
// (animated) GIF holds, read back.
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace gif {

// Writes the picture as a single-image GIF (at most 256 colours, reduced to
// the palette and pixels giflib's quantizer gives when it has more): the
// very bytes giflib alone writes for it, made faster. False when the picture
// is empty or the file could not be written; a failed file is removed.
bool writeFrame(const pic::Picture& p, const std::string& gamePath);

struct FrameInfo {
    int delayCs = 0;  // hundredths of a second
};
struct Info {
    int width = 0, height = 0;
    std::vector<FrameInfo> frames;
    bool loops = false;      // a NETSCAPE2.0 looping block is present
    int loopCount = -1;      // its count (0: for ever); -1 without one
};
// nullopt when the file is missing or no GIF.
std::optional<Info> readInfo(const std::string& gamePath);

// The number of images in the file when it reads back whole: every image's
// data decodes and the trailer follows the last one. nullopt for a file that
// is missing, no GIF, or cut short anywhere (its last byte may still be the
// trailer's ';', which also stands inside image data). Memory stays that of
// one row, whatever the number of images.
std::optional<int> countWholeImages(const std::string& gamePath);

}  // namespace gif
