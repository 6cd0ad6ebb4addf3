// Atomic replacement of disk files: a fresh temporary file beside the target, flushed, then renamed over it.
#include "files/SafeFile.h"

#include "base/Log.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// While set, each save whose contents were written and flushed is turned into a failure with
// ENOSPC; it is atomic, so a test may set it while another thread saves.
std::atomic<bool> gFailForTesting{false};

// About the moment the process started: files last written before it are left-overs of an earlier run.
const std::filesystem::file_time_type kProcessStart = std::filesystem::file_time_type::clock::now();

// The temporary name mkostemp makes from "name.XXXXXX": the name, a dot and six letters or digits.
bool IsTemporaryOf(const std::string& entry, const std::string& name) {
    constexpr size_t kSuffix = 6;
    // For the name "save.dat", "save.dat.a1B2c3" matches: 8 + 1 + 6 = 15 characters, with the dot
    // right after the name.
    if (entry.size() != name.size() + 1 + kSuffix || entry.compare(0, name.size(), name) != 0 ||
        entry[name.size()] != '.')
        return false;
    for (size_t i = name.size() + 1; i < entry.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i])))
            return false;
    return true;
}

// The permission bits `mode` narrowed by the umask (read without changing it for long).
mode_t Narrowed(unsigned mode) {
    // The umask can only be read by setting it, so it is set to 0 and restored right away; the
    // change is visible to the whole process for that moment.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(mode) & ~mask;
}

// Makes the folder's new entry durable (best effort: some file systems refuse to sync folders).
void SyncFolder(const std::filesystem::path& folder) {
    // An empty folder means the target lies in the current directory, which is opened as ".".
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool WriteFileAtomically(const std::string& path, const std::function<bool(std::FILE*)>& write, unsigned mode) {
    const std::filesystem::path target(path);
    std::error_code ec;
    // A failure here is ignored; mkostemp then fails below and that failure is logged.
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ec);
    std::string pattern = path + ".XXXXXX";
    // mkostemp replaces the six X's in place, so it needs a writable, NUL-terminated copy of the
    // pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkostemp creates the file exclusively, so it never opens an existing file or follows a link.
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        Log("ERROR: Cannot save %s: cannot create a temporary file beside it: %s; the previous file is kept",
            path.c_str(), std::strerror(errno));
        return false;
    }
    const std::string temp(name.data());
    ::fchmod(fd, Narrowed(mode));
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        Log("ERROR: Cannot save %s: %s; the previous file is kept", path.c_str(), std::strerror(errno));
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    // errno is cleared so that a write callback failing without setting errno leaves error at 0,
    // which logs the generic message.
    errno = 0;
    bool ok = write(file) && std::fflush(file) == 0 && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (ok && gFailForTesting) {
        ok = false;
        error = ENOSPC;
    }
    // fclose can report a late write error; an earlier error is kept and not overwritten.
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // The temporary file lies in the target's folder, so the rename stays within one file system
    // and replaces the target in one step.
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        Log("ERROR: Cannot save to %s: %s; the previous file is kept", path.c_str(),
            error ? std::strerror(error) : "the contents could not be written");
        ::unlink(temp.c_str());
        return false;
    }
    // The rename becomes durable only once the folder entry is synced.
    SyncFolder(target.parent_path());
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, unsigned mode) {
    return WriteFileAtomically(
        path, [&bytes](std::FILE* file) { return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(); },
        mode);
}

void SetAtomicWritesFailForTesting(bool fail) {
    gFailForTesting = fail;
}

int RemoveStaleTemporaries(const std::string& path) {
    return RemoveStaleTemporaries(path, kProcessStart);
}

int RemoveStaleTemporaries(const std::string& path, std::filesystem::file_time_type cutoff) {
    const std::filesystem::path target(path);
    const std::string name = target.filename().string();
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::error_code ec;
    std::filesystem::directory_iterator entries(folder, ec);
    // A path ending in a separator has no file name to match, so nothing is removed.
    if (ec || name.empty())
        return 0;
    int removed = 0;
    for (const auto& entry : entries) {
        // Links and folders with a matching name are skipped.
        if (!IsTemporaryOf(entry.path().filename().string(), name) || !entry.is_regular_file(ec))
            continue;
        const auto written = entry.last_write_time(ec);
        // Files written at or after the cutoff may belong to a save still running, so they are
        // kept.
        if (ec || written >= cutoff)
            continue;
        // A file that cannot be removed is skipped without a log line and is not counted.
        if (std::filesystem::remove(entry.path(), ec)) {
            Log("Removed %s, left over by a save of %s that did not finish", entry.path().c_str(), path.c_str());
            ++removed;
        }
    }
    return removed;
}
