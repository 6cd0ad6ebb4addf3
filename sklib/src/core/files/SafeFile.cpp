// Atomic replacement of disk files: a temporary file beside the target, flushed, then renamed over it.
#include "core/files/SafeFile.h"

#include "core/base/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    // Errors are ignored here; a missing folder shows up as a failed open below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string temp = path + ".tmp";
    // The temporary name is the target plus ".tmp". It is created with owner-only permissions and
    // emptied if an earlier attempt left it.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log("ERROR: Cannot save %s: cannot create %s: %s; the previous file is kept", path.c_str(), temp.c_str(),
            std::strerror(errno));
        return false;
    }
    size_t written = 0;
    // Short writes are continued and EINTR is retried; any other failure, or a zero-byte write,
    // stops the loop with written short.
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    bool ok = written == bytes.size() && ::fsync(fd) == 0;
    // errno is saved before close so that the log reports the write or fsync error rather than one
    // from close.
    int error = errno;
    ok = ::close(fd) == 0 && ok;
    // The rename happens only when every byte reached the disk and close succeeded. Otherwise the
    // temporary file is removed and the target stays as it was.
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        Log("ERROR: Cannot save to %s: %s; the previous file is kept", path.c_str(), std::strerror(ok ? errno : error));
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}
