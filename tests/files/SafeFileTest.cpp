// Replacing a file atomically: the new contents arrive whole, a failed save keeps the old file, and no
// temporary file is ever left beside the target.
#include "files/SafeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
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
