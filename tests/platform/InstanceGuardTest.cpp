// The single-instance guard: the second holder is refused and the first hears its raise request.
#include "platform/InstanceGuard.h"
#include "platform/PosixFolders.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
using testsupport::TScopedEnv;
using testsupport::TTempFolder;

// A connection to a guard's socket, as another program would open it.
int Connect(const std::string& socketPath) {
    // Builds a socket with close-on-exec. The path is copied with one byte spare, and the zeroed
    // address keeps it terminated. Returns -1 if connect fails; if socket itself fails, its -1 is
    // returned unchanged.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// Per these cases, BaseName lower-cases the path and drops '/', '\\' and ':', but keeps dots.
TEST(InstanceGuard, BaseNameIsLowerCasedWithoutSeparators) {
    EXPECT_EQ(TInstanceGuard::BaseName("/opt/Games/Vexlies"), "optgamesvexlies");
    EXPECT_EQ(TInstanceGuard::BaseName("C:\\Games\\V.exe"), "cgamesv.exe");
}

// A second guard on the same name is refused. Its failed Acquire leaves a raise request that the
// first guard reports exactly once.
TEST(InstanceGuard, SecondCopyIsRefusedAndRaisesTheFirst) {
    TTempFolder temp;
    const std::string folder = temp.Path().string();
    TInstanceGuard first(folder);
    ASSERT_TRUE(first.Acquire("game"));
    EXPECT_FALSE(first.PollRaiseRequest());

    {
        // The scope destroys the refused guard before the first one polls.
        TInstanceGuard second(folder);
        EXPECT_FALSE(second.Acquire("game"));
    }
    EXPECT_TRUE(first.PollRaiseRequest());
    EXPECT_FALSE(first.PollRaiseRequest()); // Once per request

    // Another program path is another game.
    TInstanceGuard other(folder);
    EXPECT_TRUE(other.Acquire("othergame"));

    // Once the first copy is gone a new one may start.
    first.Release();
    TInstanceGuard third(folder);
    EXPECT_TRUE(third.Acquire("game"));
    third.Release();
    other.Release();
}

TEST(InstanceGuard, OnlyTheExactRequestRaisesAndASlowCallerIsHeardLater) {
    TTempFolder temp;
    const std::string folder = temp.Path().string();
    TInstanceGuard guard(folder);
    ASSERT_TRUE(guard.Acquire("exactgame"));
    // The socket lives in the guard folder as the name plus "_WNDCLASS".
    const std::string socketPath = folder + "/exactgame_WNDCLASS";
    struct Case {
        std::string sent;
        bool raises;
    };
    // Only the exact bytes "raise\n" count. A missing newline, trailing data, a longer word,
    // nothing at all, or 64 bytes of 'r' all raise nothing.
    const Case cases[] = {
        {"raise\n", true},   {"raise", false}, {"raise\nmore", false},
        {"raisex\n", false}, {"", false},      {std::string(64, 'r'), false},
    };
    for (const Case& c : cases) {
        int fd = Connect(socketPath);
        ASSERT_GE(fd, 0);
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE in the test process.
        ASSERT_EQ(::send(fd, c.sent.data(), c.sent.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.sent.size()));
        ::close(fd);
        EXPECT_EQ(guard.PollRaiseRequest(), c.raises) << c.sent;
    }

    // A caller that has connected but not yet written is kept until it has.
    int slow = Connect(socketPath);
    ASSERT_GE(slow, 0);
    EXPECT_FALSE(guard.PollRaiseRequest());
    ASSERT_EQ(::send(slow, "raise\n", 6, MSG_NOSIGNAL), 6);
    ::close(slow);
    EXPECT_TRUE(guard.PollRaiseRequest());
    guard.Release();
}

TEST(InstanceGuard, APlantedLinkIsNeverFollowed) {
    TTempFolder temp;
    const std::string folder = temp.Path().string();
    const std::string target = folder + "/planted_target";
    // The link sits where the guard's lock file goes and points at a path that does not exist.
    std::filesystem::create_symlink(target, folder + "/linkedgame_MUTEX");
    TInstanceGuard guard(folder);
    // Acquire still succeeds, and the link's target is never created.
    EXPECT_TRUE(guard.Acquire("linkedgame")); // Runs without the guard rather than through the link
    EXPECT_FALSE(std::filesystem::exists(target));
    guard.Release();
}

TEST(RuntimeFolder, IsTheUsersOwnAndNeverASharedOne) {
    TTempFolder temp;
    const std::string base = temp.Path().string();
    const std::string user = base + "/user";
    const std::string own = base + "/own";
    const std::string shared = base + "/shared";
    for (const std::string& folder : {user, own, shared})
        std::filesystem::create_directories(folder);
    ::chmod(own.c_str(), 0700);
    ::chmod(shared.c_str(), 0777);
    struct Case {
        const char* runtime;
        std::string expected;
    };
    // A private (0700) XDG_RUNTIME_DIR is used as is. A world-writable, unset or empty one falls
    // back to user + "/run".
    const Case cases[] = {
        {own.c_str(), own},
        {shared.c_str(), user + "/run"},
        {nullptr, user + "/run"},
        {"", user + "/run"},
    };
    for (const Case& c : cases) {
        TScopedEnv env("XDG_RUNTIME_DIR", c.runtime);
        EXPECT_EQ(posix::RuntimeFolder(user), c.expected) << (c.runtime ? c.runtime : "(unset)");
    }
    struct stat info {};
    // The fallback folder must exist and be private, mode 0700.
    ASSERT_EQ(::stat((user + "/run").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    {
        TScopedEnv env("XDG_RUNTIME_DIR", nullptr);
        // With no user folder and no runtime variable, the result is empty.
        EXPECT_EQ(posix::RuntimeFolder(""), "");
    }
}

// With HOME and XDG_DATA_HOME both unset, the path comes from the user's passwd entry. The
// pid-based publisher name keeps it unique, and the test checks that nothing was created.
TEST(DataFolder, WithoutHomeInTheEnvironmentIsStillInTheUsersHome) {
    TScopedEnv home("HOME", nullptr);
    TScopedEnv data("XDG_DATA_HOME", nullptr);
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    // The path alone: the test makes nothing in the real user's home.
    const std::string publisher = "skerry-test-" + std::to_string(::getpid());
    EXPECT_EQ(posix::UserDataFolderPath(publisher, "Game"),
              std::string(user->pw_dir) + "/.local/share/" + publisher + "/Game");
    EXPECT_FALSE(std::filesystem::exists(std::string(user->pw_dir) + "/.local/share/" + publisher));
}

// DataFolder places Publisher/Game under XDG_DATA_HOME and creates the directory.
TEST(DataFolder, IsMadeWhereTheDataHomeSays) {
    TTempFolder temp;
    TScopedEnv data("XDG_DATA_HOME", temp.File("data").c_str());
    const std::string folder = posix::DataFolder("Publisher", "Game");
    EXPECT_EQ(folder, temp.File("data") + "/Publisher/Game");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}
