/*
 * Resolves a table of function pointers through dlopen and dlsym; the handle is never closed here,
 * so the addresses stay valid for the run.
 */
#include "platform/lazy_library.h"

#include <dlfcn.h>

namespace lazylib {

bool load(const char* soname, std::initializer_list<Slot> slots) {
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    bool ok = handle != nullptr;
    for (const Slot& s : slots) *s.function = ok ? ::dlsym(handle, s.name) : nullptr;
    for (const Slot& s : slots) ok = ok && *s.function != nullptr;
    if (!ok)
        for (const Slot& s : slots) *s.function = nullptr;
    return ok;
}

}  // namespace lazylib
