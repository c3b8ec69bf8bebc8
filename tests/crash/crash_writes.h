#pragma once
// What the crash writer writes in version v of each file, shared by the
// writer and the test that kills it.
#include <string>

namespace crash_writes {

inline constexpr const char* kCollectionPath = "C:\\levels\\crash.txt";
inline const std::string kBoard[] = {"#####", "#@$.#", "#####"};

// Moves of version v: long enough that a kill often lands inside a write.
inline std::string movesOf(long v) {
    static const char letters[] = "lurdLURD";
    std::string m(20000, 'u');
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = letters[(v * 7 + static_cast<long>(i) * 3 + i / 97) % 8];
    return m;
}

inline std::string settingsText(long v) {
    std::string text = "a=1\r\nuser=v" + std::to_string(v) + "\r\n";
    for (int i = 0; i < 300; ++i) text += "pad" + std::to_string(i) + "=" + std::string(40, 'x') + "\r\n";
    return text;
}

inline std::string resumeText(long v) {
    return std::string(kCollectionPath) + "\r\n" + std::to_string(v) + "\r\n" + movesOf(v) + "\r\n";
}

inline std::string slotText(long v) {
    std::string text;
    for (const auto& line : kBoard) text += line + "\r\n";
    return text + "move=" + movesOf(v) + "\r\n";
}

inline std::string recordKey(long v) { return "key" + std::to_string(v); }

}  // namespace crash_writes
