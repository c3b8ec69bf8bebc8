#include "app/progress.h"

#include "app/collection.h"
#include "app/globals.h"
#include "platform/files.h"

void openFirstCollection() { openCollection(files::runDir() + "\\qv.txz"); }

std::string levelMemoryFilePath() {
    return files::runDir() + "\\save\\" + G().app.collectionFileName + ".num";
}

void writeLevelMemory(int) {}
