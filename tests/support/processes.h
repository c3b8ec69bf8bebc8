#pragma once
// Outside processes a test has seen started.
#include <sys/types.h>

namespace testing_support {

// True once the process has ended, within three seconds (a zombie that no
// one reaps counts as ended).
bool processEnds(pid_t pid);

}  // namespace testing_support
