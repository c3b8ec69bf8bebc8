#pragma once
// What every decoded picture must satisfy: refused, or within the edge and
// pixel limits with every pixel readable.
#include <cstdlib>
#include <string>

#include "platform/canvas.h"

namespace fuzz_pictures {

inline pic::Picture decodeAndCheck(const std::string& bytes) {
    pic::Picture p = pic::Picture::fromBytes(bytes);
    if (!p.empty()) {
        if (p.width() <= 0 || p.height() <= 0 || p.width() > pic::kMaxPictureEdge ||
            p.height() > pic::kMaxPictureEdge ||
            static_cast<long long>(p.width()) * p.height() > pic::kMaxPicturePixels)
            std::abort();
        p.pixel(p.width() - 1, p.height() - 1);
        p.pixel(p.width(), -1);
    }
    return p;
}

}  // namespace fuzz_pictures
