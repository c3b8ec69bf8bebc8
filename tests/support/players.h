// Two players of one group on one folder, as a family or a class shares a
// game's folder: the tests of folders that players share, of files one of
// them may not read, and of the modes files keep. The players are user ids
// no account of the machine has (a file's owner and group are numbers to the
// kernel); only root may act as another user, so where the tests are not
// root they are skipped with a message (actingAsOthersRefused).
#pragma once

#include <sys/types.h>

#include <functional>
#include <ostream>
#include <string>

namespace testing_support {

struct Player {
    uid_t uid;
    gid_t gid;  // the group the players share, their only one
};
inline constexpr gid_t kSharedGroup = 61000;
inline constexpr Player kPlayerA{61001, kSharedGroup}, kPlayerB{61002, kSharedGroup};

// Empty where the test program may act as the players (it runs as root);
// else why the test is skipped.
std::string actingAsOthersRefused();

// Gives the folder to the players' group with the mode players give a
// folder they share (set-group-id: what is made in it is the group's too).
void shareFolder(const std::string& native, mode_t mode = 02775);
// Gives the file or folder to the player, with the mode.
void giveTo(const std::string& native, const Player& player, mode_t mode);

// While one lives, the calling thread's file accesses are the player's (the
// thread's file system user and group, setfsuid and setfsgid: the kernel
// checks and makes files as that user, and root's powers over files are
// gone), and the process's umask is the one given; the other threads of the
// process stay as they were.
class ActingAs {
public:
    ActingAs(const Player& player, mode_t umask);
    ~ActingAs();
    ActingAs(const ActingAs&) = delete;
    ActingAs& operator=(const ActingAs&) = delete;

private:
    mode_t umask_;
};
// Runs the work with the test's own file accesses (root's), on a thread of
// its own, while the calling thread acts as a player (threads it starts
// meanwhile, the game's included, act as the player too).
void asRoot(const std::function<void()>& work);

// The file's permission bits (07777), owner and group, as stat gives them.
struct FileMode {
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    friend bool operator==(const FileMode&, const FileMode&) = default;
};
FileMode modeOf(const std::string& native);
// "0664 61001:61000", for a failure's message.
std::string describe(const FileMode& m);
inline void PrintTo(const FileMode& m, std::ostream* out) { *out << describe(m); }

// In a child process of the test: its groups, user and umask become the
// player's for good, and its home and runtime folder `home` (made for the
// player), before it starts another program. False when the system refused.
bool becomePlayer(const Player& player, mode_t umask, const std::string& home);

}  // namespace testing_support
