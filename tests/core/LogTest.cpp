// The log file: dated lines, a fresh file per run, wrap-around back to offset 51200 after the marker.
#include "core/base/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
struct TLogFixture : testing::Test {
    // The process id in the name keeps concurrent runs from sharing a file.
    std::string path =
        (std::filesystem::temp_directory_path() / ("skerry_logtest_" + std::to_string(::getpid()))).string();
    void SetUp() override {
        // Leaves text from an earlier run, so the first test can show that OpenFile drops it.
        std::ofstream(path) << "an old run's text";
        logfile::OpenFile(path);
    }
    void TearDown() override {
        logfile::Close();
        std::filesystem::remove(path);
    }
};
} // namespace

TEST_F(TLogFixture, LinesCarryTheDateAndStartAFreshFile) {
    // Nothing is written until the first Log call.
    EXPECT_FALSE(std::filesystem::exists(path)); // The old run's file is gone
    Log("Hello %s %d", "world", 42);
    std::string text = ReadAll(path);
    // A 24-character date (weekday, month, day, time, year), then ": ", the formatted text and a
    // newline.
    EXPECT_TRUE(std::regex_match(
        text, std::regex(R"([A-Z][a-z]{2} [A-Z][a-z]{2} \d\d \d\d:\d\d:\d\d \d{4}: Hello world 42\n)")))
        << text;
}

TEST_F(TLogFixture, WrapsBackAfterTheLimit) {
    const std::string filler(1000, 'x');
    Log("first");
    // Appends lines of 1000 characters until the file reaches kWrapLimit.
    while (std::filesystem::file_size(path) < logfile::kWrapLimit)
        Log("%s", filler.c_str());
    const auto sizeBefore = std::filesystem::file_size(path);
    // This line is written at kWrapTarget, behind the wrap marker and over old text, so the file
    // size stays the same.
    Log("after the wrap");
    std::string text = ReadAll(path);
    EXPECT_EQ(std::filesystem::file_size(path), sizeBefore); // Overwritten in place, not grown
    const std::string marker = logfile::kWrapMarker;
    ASSERT_EQ(text.compare(logfile::kWrapTarget, marker.size(), marker), 0);
    size_t line = logfile::kWrapTarget + marker.size();
    EXPECT_NE(text.find(": after the wrap\n", line), std::string::npos);
    // The 24-character date puts ": after the wrap" 24 bytes after the marker, inside the 40
    // allowed.
    EXPECT_LT(text.find(": after the wrap\n", line), line + 40);
    // The next line follows the wrapped one rather than wrapping again.
    Log("next");
    text = ReadAll(path);
    // No second marker appears after the first one.
    EXPECT_EQ(text.find(marker, logfile::kWrapTarget + 1), std::string::npos);
    EXPECT_NE(text.find(": after the wrap\n"), std::string::npos);
    EXPECT_NE(text.find(": next\n", line), std::string::npos);
}

TEST_F(TLogFixture, LongMessagesAreCut) {
    std::string huge(40000, 'y');
    Log("%s", huge.c_str());
    std::string text = ReadAll(path);
    // 24 date characters, then ": ", then the message cut to 29999 characters, then the newline.
    EXPECT_EQ(text.size(), 24u + 2u + 29999u + 1u);
}
