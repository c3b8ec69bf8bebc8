#include "app/progress.h"

#include "app/collection.h"
#include "app/globals.h"
#include "platform/files.h"

void openFirstCollection() { openCollection(files::runDir() + "\\qv.txz"); }

std::string levelMemoryFilePath() {
    return files::runDir() + "\\save\\" + G().app.collectionFileName + ".num";
}

void writeLevelMemory(int) {}
void writeResumeFile(const std::string& moves) {
    const auto& a = G().app;
    files::writeBytesAtomic(files::runDir() + "\\ing.sav",
                            files::joinLinesCrLf({a.collectionPath, std::to_string(a.currentLevel), moves}));
}
