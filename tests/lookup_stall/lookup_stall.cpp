// A name lookup that never comes back, as with a name server that does not
// answer: loaded into a program the tests start (LD_PRELOAD), its
// getaddrinfo waits until the program ends for the one host name
// TOVIK_STALLED_HOST, and passes every other name on to the system's. Where
// $TOVIK_STALLED_LOOKUP_MARK names a file, that file is created when the
// stalled lookup begins, so that a test knows the program waits there.
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern "C" __attribute__((visibility("default"))) int getaddrinfo(const char* node, const char* service,
                                                                  const addrinfo* hints, addrinfo** result) {
    if (node && std::strcmp(node, TOVIK_STALLED_HOST) == 0) {
        if (const char* mark = std::getenv("TOVIK_STALLED_LOOKUP_MARK")) {
            const int fd = ::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (fd >= 0) ::close(fd);
        }
        for (;;) ::sleep(3600);
    }
    using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto next = reinterpret_cast<Lookup>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return next ? next(node, service, hints, result) : EAI_FAIL;
}
