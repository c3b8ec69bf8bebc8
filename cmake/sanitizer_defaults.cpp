// Built into every program of a sanitized build (TOVIK_SANITIZE): the
// sanitizers' options, so that the game, the test programs and the helper
// programs the tests start all run the same way wherever they are started.
// ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS in the environment still
// override each of these.

// The runtimes call these before anything is set up: they must not be
// instrumented themselves.
#define TOVIK_SANITIZER_HOOK extern "C" __attribute__((used, visibility("default"), no_sanitize("address", "undefined")))

// Leaks are found at exit; a finding ends the program with an error.
TOVIK_SANITIZER_HOOK const char* __asan_default_options() { return "detect_leaks=1"; }

// Only leaks inside Qt, fontconfig and other system libraries are suppressed.
TOVIK_SANITIZER_HOOK const char* __lsan_default_options() { return "suppressions=" TOVIK_LSAN_SUPPRESSIONS ":print_suppressions=0"; }

// Every undefined behaviour stops the program, with the stack that led there.
TOVIK_SANITIZER_HOOK const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
