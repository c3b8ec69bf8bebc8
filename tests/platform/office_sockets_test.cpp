// LibreOffice ended by a limit leaves the socket of its single instance in
// /tmp: the conversion removes what its LibreOffice left, and only that.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/spreadsheet.h"
#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;

// A socket bound at the path; listening, or closed as a program that was
// ended leaves it. Gives the descriptor of a listening one.
int bindSocket(const std::string& path, bool listening) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0) << path;
    if (listening) {
        EXPECT_EQ(::listen(fd, 1), 0);
        return fd;
    }
    ::close(fd);
    return -1;
}

}  // namespace

TEST(OfficeSockets, OnlyTheDeadSocketsOfLibreOfficeThatCameDuringTheConversionAreRemoved) {
    testing_support::TempRunDir dir;
    const std::string prefix = "OSL_PIPE_" + std::to_string(::getuid()) + "_SingleOfficeIPC_";
    auto at = [&](const std::string& name) { return (fs::path(dir.native()) / name).string(); };

    bindSocket(at(prefix + "left_before"), false);
    const std::vector<std::string> before = sheet::officeSocketsIn(dir.native());
    EXPECT_EQ(before, std::vector<std::string>{prefix + "left_before"});

    bindSocket(at(prefix + "ended"), false);
    const int live = bindSocket(at(prefix + "running"), true);
    bindSocket(at("OSL_PIPE_" + std::to_string(::getuid()) + "_other_program"), false);
    bindSocket(at("OSL_PIPE_" + std::to_string(::getuid() + 1) + "_SingleOfficeIPC_someone_else"), false);
    std::ofstream(at(prefix + "a_file")) << "not a socket";

    sheet::removeDeadOfficeSockets(dir.native(), before);

    EXPECT_FALSE(fs::exists(fs::symlink_status(at(prefix + "ended"))));
    for (const std::string& kept :
         {prefix + "left_before", prefix + "running", "OSL_PIPE_" + std::to_string(::getuid()) + "_other_program",
          "OSL_PIPE_" + std::to_string(::getuid() + 1) + "_SingleOfficeIPC_someone_else", prefix + "a_file"})
        EXPECT_TRUE(fs::exists(fs::symlink_status(at(kept)))) << kept;
    ::close(live);
}
