#include "app/default_files.h"

#include "app/settings.h"
#include "platform/files.h"

void writeMissingDefaultFiles() {
    const std::string run = files::runDir();
    if (!files::fileExists(run + "\\qvtxz.ski")) files::writeBytes(run + "\\qvtxz.ski", defaultSettingsText());
}

void writeEmptyConvertDb() {}
