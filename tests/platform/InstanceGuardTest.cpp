// The single-instance guard: the second holder is refused and the first hears its raise request.
#include "platform/InstanceGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {
std::string TempFolder() {
    auto folder = std::filesystem::temp_directory_path() / ("skerry_guard_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder.string();
}
} // namespace

TEST(InstanceGuard, BaseNameIsLowerCasedWithoutSeparators) {
    EXPECT_EQ(TInstanceGuard::BaseName("/opt/Games/Vexlies"), "optgamesvexlies");
    EXPECT_EQ(TInstanceGuard::BaseName("C:\\Games\\V.exe"), "cgamesv.exe");
}

TEST(InstanceGuard, SecondCopyIsRefusedAndRaisesTheFirst) {
    const std::string folder = TempFolder();
    TInstanceGuard first(folder);
    ASSERT_TRUE(first.Acquire("game"));
    EXPECT_FALSE(first.PollRaiseRequest());

    {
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
    std::filesystem::remove_all(folder);
}
