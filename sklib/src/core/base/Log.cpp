// The log file: dated lines, opened per line, wrapping back to a fixed offset after a marker.
#include "core/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace logfile {

const char* const kWrapMarker = "\n\n\n\n ****************** LOG WRAP AROUND ******************\n\n\n\n";

namespace {
struct TLogState {
    std::mutex mutex;
    std::string path;
    long position = 0;
    bool echo = false;
};
TLogState& State() {
    static TLogState state;
    return state;
}

bool CanWrite(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}
} // namespace

void OpenFile(const std::string& path) {
    TLogState& s = State();
    std::lock_guard lock(s.mutex);
    std::error_code ec;
    // Any old log is removed, and errors go to ec and are ignored. The file itself is made by the
    // first Log call.
    std::filesystem::remove(path, ec);
    s.path = path;
    s.position = 0;
}

void Open(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string path = (std::filesystem::path(folder) / "logfile.txt").string();
    // The check opens the file with "wb", so it creates or empties it.
    if (!CanWrite(path)) {
        path = (std::filesystem::temp_directory_path(ec) / "skerry.log").string();
    }
    OpenFile(path);
}

void Close() {
    TLogState& s = State();
    std::lock_guard lock(s.mutex);
    s.path.clear();
    s.position = 0;
}

const std::string& Path() {
    return State().path;
}

void SetEcho(bool echo) {
    State().echo = echo;
}

} // namespace logfile

void Log(const char* format, ...) {
    using namespace logfile;
    TLogState& s = State();

    // vsnprintf cuts longer messages to 29999 characters.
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

    // Formatting happens before the lock is taken. The echo and the file write are under it, so
    // lines from several threads do not mix.
    std::lock_guard lock(s.mutex);
    if (s.echo)
        std::fprintf(stderr, "%s: %s\n", date, message);
    if (s.path.empty())
        return;

    // Opened with "r+b" to keep earlier lines; "w+b" creates the file when it is missing.
    FILE* f = std::fopen(s.path.c_str(), "r+b");
    if (!f)
        f = std::fopen(s.path.c_str(), "w+b");
    if (!f)
        return;
    // Once the write position reaches 102401, the next line goes at byte 51200 after the marker
    // and overwrites the older lines there. Bytes beyond the new end stay in the file.
    if (s.position < kWrapLimit) {
        std::fseek(f, s.position, SEEK_SET);
    } else {
        std::fseek(f, kWrapTarget, SEEK_SET);
        std::fputs(kWrapMarker, f);
    }
    std::fprintf(f, "%s: %s\n", date, message);
    // The next line starts where this one ended.
    s.position = std::ftell(f);
    std::fflush(f);
    std::fclose(f);
}
