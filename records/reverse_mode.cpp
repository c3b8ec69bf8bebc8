#include "records/reverse_mode.h"

// The pull game has no board of its own yet; nothing to take back.
void undoReverseStep(int) {}
