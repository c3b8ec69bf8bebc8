#include "play/completion.h"

#include "play/step_engine.h"

void checkCompletion() {
    // Without a level with boxes there is nothing to solve and nothing to record.
    if (!levelWithBoxesOnBoard()) return;
}
