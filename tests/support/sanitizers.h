// How many times slower the game runs in a sanitized build (tools/test
// --sanitize) or a coverage build (tools/coverage, whose programs also write
// their counters when they end): a test that waits for the real program to
// start or to end waits that much longer there.
#pragma once

namespace testing_support {

#ifdef __SANITIZE_ADDRESS__
inline constexpr int kSanitizerSlowdown = 6;
#elif defined(TOVIK_COVERAGE_BUILD)
inline constexpr int kSanitizerSlowdown = 4;
#else
inline constexpr int kSanitizerSlowdown = 1;
#endif

// How many times more memory a piece of work maps under AddressSanitizer,
// which keeps what is freed in quarantine for a while (256 MB) instead of
// handing it out again, and pads every block: a test that holds our code to
// a memory limit widens the limit that much there.
#ifdef __SANITIZE_ADDRESS__
inline constexpr int kSanitizerMemoryFactor = 4;
#else
inline constexpr int kSanitizerMemoryFactor = 1;
#endif

}  // namespace testing_support
