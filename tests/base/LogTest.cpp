// The log file: dated lines, a fresh file per run, wrap-around back to offset 51200 after the marker, the
// previous run kept, early lines held, one file per running copy, a last line on a crash.
#include "base/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Reads in binary mode so the text's length matches file_size byte for byte.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
struct TLogFixture : testing::Test {
    // The process id keeps concurrent runs of the test binary from sharing one file.
    std::string path =
        (std::filesystem::temp_directory_path() / ("skerry_logtest_" + std::to_string(::getpid()))).string();
    void SetUp() override {
        // An old file is written first so the first test can check that OpenFile discards it.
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
    EXPECT_FALSE(std::filesystem::exists(path)); // The old run's file is gone
    // The new file is created only by the first line written.
    Log("Hello %s %d", "world", 42);
    std::string text = ReadAll(path);
    EXPECT_TRUE(std::regex_match(
        text, std::regex(R"([A-Z][a-z]{2} [A-Z][a-z]{2} \d\d \d\d:\d\d:\d\d \d{4}: Hello world 42\n)")))
        << text;
}

TEST_F(TLogFixture, WrapsBackAfterTheLimit) {
    const std::string filler(1000, 'x');
    Log("first");
    while (std::filesystem::file_size(path) < logfile::kWrapLimit)
        Log("%s", filler.c_str());
    const auto sizeBefore = std::filesystem::file_size(path);
    Log("after the wrap");
    std::string text = ReadAll(path);
    EXPECT_EQ(std::filesystem::file_size(path), sizeBefore); // Overwritten in place, not grown
    const std::string marker = logfile::kWrapMarker;
    // The marker is written at kWrapTarget and the wrapped line follows straight after it.
    ASSERT_EQ(text.compare(logfile::kWrapTarget, marker.size(), marker), 0);
    size_t line = logfile::kWrapTarget + marker.size();
    EXPECT_NE(text.find(": after the wrap\n", line), std::string::npos);
    // A line starts with its 24-character date, so ': after the wrap' lies well within 40 bytes of
    // the marker's end.
    EXPECT_LT(text.find(": after the wrap\n", line), line + 40);
    // The next line follows the wrapped one rather than wrapping again.
    Log("next");
    text = ReadAll(path);
    // No marker after kWrapTarget shows that 'next' was written after the wrapped line instead of
    // wrapping again.
    EXPECT_EQ(text.find(marker, logfile::kWrapTarget + 1), std::string::npos);
    EXPECT_NE(text.find(": after the wrap\n"), std::string::npos);
    EXPECT_NE(text.find(": next\n", line), std::string::npos);
}

TEST_F(TLogFixture, LongMessagesAreCut) {
    std::string huge(40000, 'y');
    Log("%s", huge.c_str());
    std::string text = ReadAll(path);
    // The expected size is the 24-character date from the first test's pattern, ': ', 29999 kept
    // message bytes and the newline, so the 40000-byte message is cut to 29999.
    EXPECT_EQ(text.size(), 24u + 2u + 29999u + 1u);
}

namespace {
// Runs the body in a child process and answers how the child ended.
template <typename TBody> int InChild(TBody body) {
    // The child ends with _exit so it skips exit handlers and the test framework's teardown
    // inherited from the parent.
    const pid_t child = fork();
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

struct TLogFolderFixture : testing::Test {
    std::filesystem::path folder;
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "skerry_logfolder_XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the writable buffer and returns the folder it made.
        folder = mkdtemp(pattern.data());
    }
    void TearDown() override {
        logfile::Close();
        std::filesystem::remove_all(folder);
    }
};
} // namespace

TEST_F(TLogFolderFixture, AFatalSignalWritesALastLine) {
    // The crash happens in a child so the test process survives; WTERMSIG being SIGSEGV shows the
    // handler writes its line and then still lets the signal end the process.
    const int status = InChild([&] {
        logfile::OpenFile((folder / "crash.txt").string());
        logfile::InstallCrashHandler();
        Log("before the crash");
        kill(getpid(), SIGSEGV);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const std::string text = ReadAll((folder / "crash.txt").string());
    EXPECT_NE(text.find(": before the crash\ncrashed with signal 11\n"), std::string::npos) << text;
}

TEST_F(TLogFolderFixture, ThePreviousLogIsKeptAndEarlyLinesAreWrittenFirst) {
    std::ofstream(folder / "logfile.txt") << "the last run\n";
    // Lines logged from here on are held and written once a file opens.
    logfile::HoldUntilOpen();
    Log("said before the log opened");
    ASSERT_TRUE(logfile::Open(folder.string()));
    Log("said after");
    // Opening renames the previous logfile.txt to logfile.old.txt.
    EXPECT_EQ(ReadAll((folder / "logfile.old.txt").string()), "the last run\n");
    const std::string text = ReadAll((folder / "logfile.txt").string());
    EXPECT_LT(text.find("said before the log opened"), text.find("said after"));
}

TEST_F(TLogFolderFixture, ASecondCopyWritesItsOwnFile) {
    ASSERT_TRUE(logfile::Open(folder.string()));
    Log("first copy");
    // The child opens the same folder while the parent still holds logfile.txt, and reports
    // through its exit code whether it got logfile.2.txt.
    const int status = InChild([&] {
        logfile::Open(folder.string());
        Log("second copy");
        _exit(logfile::Path() == (folder / "logfile.2.txt").string() ? 0 : 1);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    Log("first copy again");
    EXPECT_EQ(ReadAll((folder / "logfile.txt").string()).find("second copy"), std::string::npos);
    EXPECT_NE(ReadAll((folder / "logfile.2.txt").string()).find("second copy"), std::string::npos);
}

TEST_F(TLogFolderFixture, AFolderThatCannotBeWrittenIsReported) {
    // Root ignores permission bits, so the check could not fail there.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    // Read and search only: no file can be created in the folder.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(logfile::Open(folder.string()));
    EXPECT_TRUE(logfile::Path().empty());
    // Write permission comes back so TearDown can remove the folder.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}
