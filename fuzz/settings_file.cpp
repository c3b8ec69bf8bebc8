// The settings file read from the run directory without a window: its lines
// as the start applies them (readSettingsLines, the number, whole-number and
// on/off readings each key uses) and the settings read later on their own
// (the web addresses). A line that is not "key=value" with something after
// the "=" is the broken line the start refuses; a site's address never ends
// with "/".
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/settings.h"
#include "platform/files.h"
#include "scratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    files::setRunDirNative(fuzz_game::scratchFolder());
    unsetenv("TOVIK_HOMEPAGE");
    unsetenv("TOVIK_COMPETITION_SITE");
    unsetenv("TOVIK_RESULTS_SITE");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(files::toNative(settingsFilePath()), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    for (const SettingsLine& l : readSettingsLines()) {
        if (l.kind == SettingsLineKind::Broken && (!l.key.empty() || !l.value.empty())) std::abort();
        if (l.kind != SettingsLineKind::Entry) continue;
        if (l.value.find('=') != std::string::npos) std::abort();
        const double number = settingsNumber(l.value);
        if (std::isnan(number)) std::abort();
        const int whole = settingsInteger(l.value);
        if (std::isfinite(number) && std::fabs(number) < 2e9 && whole != static_cast<int>(std::trunc(number)))
            std::abort();
        settingsEqualsOne(l.value);
    }
    for (WebAddress which : {WebAddress::Homepage, WebAddress::CompetitionSite, WebAddress::ResultsSite}) {
        const std::string address = webAddressSetting(which);
        if (which != WebAddress::Homepage && !address.empty() && address.back() == '/') std::abort();
    }
    return 0;
}
