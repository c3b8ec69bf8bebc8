#include "app/presenters.h"

#include <stdexcept>

namespace {
Presenters g_presenters;
bool g_installed = false;
}  // namespace

void setPresenters(const Presenters& presenters) {
    g_presenters = presenters;
    g_installed = true;
}

const Presenters& presenters() {
    if (!g_installed) throw std::logic_error("a load is asked for before the root installed its presenters");
    return g_presenters;
}
