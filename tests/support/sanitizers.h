// How many times slower the game runs in a sanitized build (tools/test
// --sanitize): a test that waits for the real program to start or to end
// waits that much longer there.
#pragma once

namespace testing_support {

#ifdef __SANITIZE_ADDRESS__
inline constexpr int kSanitizerSlowdown = 6;
#else
inline constexpr int kSanitizerSlowdown = 1;
#endif

}  // namespace testing_support
