#pragma once
// Small sound files for the music tests.
#include <string>

namespace testing_support {

// One note on a piano: a standard MIDI file of format 0, one track, 96 ticks
// a quarter note.
inline std::string oneNoteMidi() {
    const std::string track("\x00\xC0\x00" "\x00\x90\x3C\x40" "\x60\x80\x3C\x40" "\x00\xFF\x2F\x00", 15);
    return std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14) + "MTrk" + std::string("\0\0\0", 3) +
           static_cast<char>(track.size()) + track;
}

}  // namespace testing_support
