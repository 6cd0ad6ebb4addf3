// The log file: dated lines, opened per line, wrapping back to a fixed offset after a marker; lines held until
// the log opens; the previous run's log kept; one file per running copy; a last line on a fatal signal.
#include "base/Log.h"

#include <atomic>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace logfile {

const char* const kWrapMarker = "\n\n\n\n ****************** LOG WRAP AROUND ******************\n\n\n\n";

namespace {

constexpr size_t kMaxHeldLines = 1000;
constexpr int kMaxCopies = 9;

struct TLogState {
    std::mutex mutex;
    std::string path;
    long position = 0;
    bool holding = false;
    std::vector<std::string> held;
    int lockFd = -1;
};
TLogState& State() {
    static TLogState state;
    return state;
}

// What the crash handler needs, kept where a signal handler may read it without locks or allocation.
char gCrashPath[4096];
std::atomic<long> gCrashPosition{0};

void SetCrashTarget(const std::string& path, long position) {
    const size_t n = path.size() < sizeof gCrashPath - 1 ? path.size() : 0;
    std::memcpy(gCrashPath, path.data(), n);
    gCrashPath[n] = '\0';
    gCrashPosition = position;
}

bool CanWrite(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "ab");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

// Takes the lock of copy number n in the folder; the lock lasts until the process ends.
int LockCopy(const std::filesystem::path& folder, int n) {
    const std::string name = n == 1 ? ".logfile.lock" : ".logfile." + std::to_string(n) + ".lock";
    const int fd = ::open((folder / name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void WriteLine(TLogState& s, const char* line) {
    FILE* f = std::fopen(s.path.c_str(), "r+b");
    if (!f)
        f = std::fopen(s.path.c_str(), "w+b");
    if (!f)
        return;
    if (s.position < kWrapLimit) {
        std::fseek(f, s.position, SEEK_SET);
    } else {
        std::fseek(f, kWrapTarget, SEEK_SET);
        std::fputs(kWrapMarker, f);
    }
    std::fputs(line, f);
    s.position = std::ftell(f);
    gCrashPosition = s.position;
    std::fflush(f);
    std::fclose(f);
}

void AppendNumber(char*& out, long value) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 20);
    while (n > 0)
        *out++ = digits[--n];
}

// Async-signal-safe: open, lseek, write, close, sigaction and raise only.
void OnFatalSignal(int signal) {
    if (gCrashPath[0]) {
        char line[64] = "crashed with signal ";
        char* out = line + std::strlen(line);
        AppendNumber(out, signal);
        *out++ = '\n';
        const int fd = ::open(gCrashPath, O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::lseek(fd, gCrashPosition.load(), SEEK_SET);
            ssize_t ignored = ::write(fd, line, static_cast<size_t>(out - line));
            (void)ignored;
            ::close(fd);
        }
    }
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    raise(signal);
}

} // namespace

void HoldUntilOpen() {
    TLogState& s = State();
    std::lock_guard lock(s.mutex);
    s.holding = true;
}

void OpenFile(const std::string& path) {
    TLogState& s = State();
    std::lock_guard lock(s.mutex);
    std::error_code ec;
    std::filesystem::remove(path, ec);
    s.path = path;
    s.position = 0;
    SetCrashTarget(path, 0);
    // Lines said before the log opened come first.
    s.holding = false;
    for (const std::string& line : s.held)
        WriteLine(s, line.c_str());
    s.held.clear();
}

bool Open(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path base(folder);
    TLogState& s = State();
    int n = 1;
    int fd = -1;
    {
        std::lock_guard lock(s.mutex);
        if (s.lockFd >= 0) {
            ::close(s.lockFd);
            s.lockFd = -1;
        }
        for (; n <= kMaxCopies && (fd = LockCopy(base, n)) < 0; ++n) {
        }
        s.lockFd = fd;
    }
    if (fd < 0)
        n = 1; // No lock to be had (a read-only folder, or very many copies): use the first name anyway.
    const std::string stem = n == 1 ? "logfile" : "logfile." + std::to_string(n);
    const std::string path = (base / (stem + ".txt")).string();
    if (!CanWrite(path)) {
        // Keep the held lines for whoever opens a log later; say nothing into the void.
        return false;
    }
    std::filesystem::rename(path, base / (stem + ".old.txt"), ec);
    OpenFile(path);
    return true;
}

void Close() {
    TLogState& s = State();
    std::lock_guard lock(s.mutex);
    s.path.clear();
    s.position = 0;
    s.holding = false;
    s.held.clear();
    gCrashPath[0] = '\0';
}

const std::string& Path() {
    return State().path;
}

void InstallCrashHandler() {
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(signal, &action, nullptr);
}

} // namespace logfile

void Log(const char* format, ...) {
    using namespace logfile;
    TLogState& s = State();

    char message[30000];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);

    char date[32];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(date, sizeof date, "%a %b %d %H:%M:%S %Y", &local);

    std::string line = std::string(date) + ": " + message + "\n";
    std::lock_guard lock(s.mutex);
    if (s.path.empty()) {
        if (s.holding && s.held.size() < kMaxHeldLines)
            s.held.push_back(std::move(line));
        return;
    }
    WriteLine(s, line.c_str());
}
