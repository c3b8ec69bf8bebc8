// The code-page crossings (GBK, GB18030, UTF-8, Big5) and the game-path
// conversions: any bytes convert without a crash, converted text is valid in
// its code, a text survives the trip to UTF-8 and back through GB18030, a
// nameable native path survives the trip to a game path and back, and a game
// path maps to an absolute native path.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/codepage.h"
#include "platform/files.h"
#include "scratch.h"

namespace {

bool validUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
        if (n == 9 || i + n >= s.size()) return false;
        for (std::size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    files::setRunDirNative(fuzz_game::scratchFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string utf8 = cp::gbkToUtf8(bytes);
    if (!validUtf8(utf8)) std::abort();
    // Text that came from GBK (or GB18030) goes back without a loss.
    if (cp::gbkToUtf8(cp::utf8ToGb18030(utf8)) != utf8) std::abort();
    if (cp::isUtf8(bytes) && cp::gbkToUtf8(cp::utf8ToGb18030(bytes)) != bytes) std::abort();
    if (cp::isUtf8(bytes) != cp::utf8ToGbkChecked(bytes).has_value()) std::abort();
    (void)cp::utf8ToGbk(bytes);
    (void)cp::big5ToGbk(bytes);
    if (!validUtf8(cp::gbkToUtf8(cp::big5ToGbk(bytes)))) std::abort();
    (void)cp::utf8ToBig5(bytes);
    // The checked conversions refuse what the lenient ones would mend, and
    // otherwise agree with them.
    if (const auto checked = cp::utf8ToGbkChecked(bytes); checked && *checked != cp::utf8ToGbk(bytes)) std::abort();
    if (const auto checked = cp::big5ToGbkChecked(bytes); checked && *checked != cp::big5ToGbk(bytes)) std::abort();
    if (const auto checked = cp::gbkChecked(bytes); checked && checked->size() > bytes.size()) std::abort();
    if (cp::utf8ToGbkChecked(utf8) != cp::utf8ToGbk(utf8)) std::abort();
    for (std::size_t i = 0; i < bytes.size(); i += cp::gbkCharLength(bytes, i)) {
    }
    for (std::size_t i = 0; i < bytes.size(); i += cp::gb18030CharLength(bytes, i)) {
    }

    const std::string native = files::toNative(bytes);
    if (!bytes.empty() && (native.empty() || native[0] != '/')) std::abort();
    (void)files::displayPath(bytes);
    (void)files::fromNative(bytes);
    if (!bytes.empty() && bytes[0] == '/' && files::isNameable(bytes) && files::toNative(files::fromNative(bytes)) != bytes)
        std::abort();
    const std::string name = files::fileNameOf(bytes);
    const std::string folder = files::folderOf(bytes);
    if (name.size() > bytes.size() || folder.size() > bytes.size()) std::abort();
    const auto lines = files::splitLines(bytes);
    const std::string joined = files::joinLinesCrLf(lines);
    if (files::splitLines(joined) != lines) std::abort();
    return 0;
}
