/*
 * Switches whose user and group the kernel checks for file accesses, and sets and reads the
 * ownership the tests compare. ActingAs changes one thread and restores root's ids when destroyed,
 * while becomePlayer changes its whole process with no way back. Both need root, so a test asks
 * actingAsOthersRefused first.
 */
#include "support/players.h"

#include <grp.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace testing_support {

std::string actingAsOthersRefused() {
    if (::geteuid() == 0) return {};
    return "acting as two players on one folder needs root (setfsuid, setresuid): the test runs as user " +
           std::to_string(::geteuid());
}

void shareFolder(const std::string& native, mode_t mode) {
    if (::chown(native.c_str(), 0, kSharedGroup) != 0 || ::chmod(native.c_str(), mode) != 0) std::perror(native.c_str());
}

void giveTo(const std::string& native, const Player& player, mode_t mode) {
    // The mode comes second because chown can clear a file's set-user-ID and set-group-ID bits.
    if (::chown(native.c_str(), player.uid, player.gid) != 0 || ::chmod(native.c_str(), mode) != 0)
        std::perror(native.c_str());
}

ActingAs::ActingAs(const Player& player, mode_t umask) : umask_(::umask(umask)) {
    ::setfsgid(player.gid);
    ::setfsuid(player.uid);
}

// Returns to root, not to an earlier player, so these objects must not be nested.
ActingAs::~ActingAs() {
    ::setfsuid(0);
    ::setfsgid(0);
    ::umask(umask_);
}

void asRoot(const std::function<void()>& work) {
    // A thread starts with its maker's file system user: set back to root's.
    std::thread([&] {
        ::setfsuid(0);
        ::setfsgid(0);
        // The umask is process-wide, so files made here still get the player's.
        work();
    }).join();
}

FileMode modeOf(const std::string& native) {
    struct stat st {};
    // A failed stat gives 0000 0:0.
    if (::stat(native.c_str(), &st) != 0) return {};
    return {static_cast<mode_t>(st.st_mode & 07777), st.st_uid, st.st_gid};
}

std::string describe(const FileMode& m) {
    char text[64];
    std::snprintf(text, sizeof text, "%04o %u:%u", static_cast<unsigned>(m.mode), static_cast<unsigned>(m.uid),
                  static_cast<unsigned>(m.gid));
    return text;
}

bool becomePlayer(const Player& player, mode_t umask, const std::string& home) {
    ::mkdir(home.c_str(), 0700);
    if (::chown(home.c_str(), player.uid, player.gid) != 0) return false;
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    ::umask(umask);
    const gid_t groups[] = {player.gid};
    // Groups go first: once the user id is no longer root's, the process may not change them.
    return ::setgroups(1, groups) == 0 && ::setresgid(player.gid, player.gid, player.gid) == 0 &&
           ::setresuid(player.uid, player.uid, player.uid) == 0;
}

}  // namespace testing_support
