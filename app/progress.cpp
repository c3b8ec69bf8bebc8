#include "app/progress.h"

#include "app/collection.h"
#include "platform/files.h"

void openFirstCollection() { openCollection(files::runDir() + "\\qv.txz"); }
