// Replacing a file atomically: the new contents arrive whole, a failed save keeps the old file, and no
// temporary file is ever left beside the target.
#include "files/SafeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct SafeFileTest : ::testing::Test {
    fs::path folder = fs::temp_directory_path() / ("skerry-safefile-" + std::to_string(::getpid()));
    fs::path target = folder / "prefs.dat";

    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(target, std::ios::binary) << "old contents";
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string Read(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Every name in the folder: only the files the test made, never a temporary one.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SafeFileTest, ReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    ASSERT_TRUE(WriteFileAtomically(target.string(), std::string("new\0contents", 12)));
    EXPECT_EQ(Read(target), std::string("new\0contents", 12));
    EXPECT_EQ(Names(), std::vector<std::string>{"prefs.dat"});
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::others_all, fs::perms::none) << "player data stays private";

    // A new file in a folder that does not exist yet.
    const fs::path deeper = folder / "a" / "b" / "font.mvec";
    ASSERT_TRUE(WriteFileAtomically(deeper.string(), "font", 0644));
    EXPECT_EQ(Read(deeper), "font");
}

TEST_F(SafeFileTest, FailedSaveKeepsTheOldFileAndRemovesItsTemporaryFile) {
    // The contents cannot be produced (an archive member that cannot be read).
    EXPECT_FALSE(WriteFileAtomically(target.string(), [](std::FILE* file) {
        std::fputs("half of it", file);
        return false;
    }));
    EXPECT_EQ(Read(target), "old contents");
    EXPECT_EQ(Names(), std::vector<std::string>{"prefs.dat"});

    // The target cannot be replaced (a folder stands in its place).
    const fs::path blocked = folder / "blocked";
    fs::create_directories(blocked / "inside");
    EXPECT_FALSE(WriteFileAtomically(blocked.string(), "data"));
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"blocked", "prefs.dat"}));
}

} // namespace

// A save killed between creating its temporary file and the rename leaves the temporary behind; the next start
// removes exactly such left-overs, nothing else and nothing newer than itself.
TEST_F(SafeFileTest, AStartRemovesTheTemporaryOfASaveKilledBeforeItsRename) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        WriteFileAtomically(target.string(), [&](std::FILE*) {
            // The temporary exists now: tell the test, then wait for the kill.
            const char byte = 1;
            (void)!::write(ready[1], &byte, 1);
            for (;;)
                ::pause();
            return true;
        });
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::vector<std::string> left = Names();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(Read(target), "old contents");
    const std::string temporary = left[0] == "prefs.dat" ? left[1] : left[0];
    EXPECT_EQ(temporary.substr(0, 10), "prefs.dat.");

    // Names that only look alike, and a file of ours younger than the start, stay.
    const std::vector<std::string> kept = {"prefs.dat.bak", "prefs.dat.ABCDEFG", "prefs.dat.AB-DEF", "other.dat.ABCDEF",
                                           "prefs.datXABCDEF"};
    for (const std::string& name : kept)
        std::ofstream(folder / name) << "x";
    const auto start = fs::file_time_type::clock::now() + std::chrono::seconds(1);
    std::ofstream(folder / "prefs.dat.NEWER1") << "x";
    fs::last_write_time(folder / "prefs.dat.NEWER1", start + std::chrono::hours(1));

    EXPECT_EQ(RemoveStaleTemporaries(target.string(), start), 1);
    std::vector<std::string> want = kept;
    want.push_back("prefs.dat");
    want.push_back("prefs.dat.NEWER1");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Names(), want);
    // This process's own start is the default cutoff: a file written now is not stale.
    std::ofstream(folder / "prefs.dat.NOWXYZ") << "x";
    EXPECT_EQ(RemoveStaleTemporaries(target.string()), 0);
    EXPECT_TRUE(fs::exists(folder / "prefs.dat.NOWXYZ"));
}
