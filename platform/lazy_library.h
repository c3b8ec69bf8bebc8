#pragma once
// A C library loaded at its first use instead of at the program's start:
// every library the program links is loaded, with all that it links in
// turn, before main runs. The services whose libraries bring many others
// and are not needed to start (the HTTP client, sound) load them so.
// Internal to platform/.
#include <initializer_list>

namespace lazylib {

struct Slot {
    void** function;  // where the function's address goes
    const char* name;
};

// Loads the library (by its file name, e.g. "libcurl.so.4") and fills each
// slot; false, and every slot null, when the library or a function is
// missing.
bool load(const char* soname, std::initializer_list<Slot> slots);

}  // namespace lazylib

// A struct of one pointer per function, named as the library names them:
// LAZY_LIBRARY_FIELD(curl_easy_init) declares `curl_easy_init`; its type
// comes from the library's own header, which only declares it.
#define LAZY_LIBRARY_FIELD(f) decltype(&::f) f = nullptr;
#define LAZY_LIBRARY_SLOT(f) lazylib::Slot{reinterpret_cast<void**>(&table.f), #f},
