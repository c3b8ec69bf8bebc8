#pragma once
#include <string>

// Opens the first collection at start: the resumed game, else "qv.txz".
void openFirstCollection();
// The resume file "ing.sav": the collection path, the level number and the
// moves made, one line each.
void writeResumeFile(const std::string& moves);
