/*
 * Holds the pointer behind G(), which throws while none is installed; nothing here frees the
 * state.
 */
#include "app/globals.h"

#include <stdexcept>

namespace {
Globals* g_state = nullptr;
}

Globals& G() {
    if (!g_state) throw std::logic_error("the global state is used before initGlobals");
    return *g_state;
}

bool globalsReady() { return g_state != nullptr; }

void installGlobals(Globals* globals) { g_state = globals; }
