// TFileMapData: read-only memory mapping of an archive file.
#include "files/FileMapData.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

TFileMapData::~TFileMapData() {
    Unmap();
}

// Any earlier mapping is released first; an empty file is refused, since a mapping needs a length
// above 0.
bool TFileMapData::Map(const std::string& path) {
    Unmap();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
    if (ok) {
        // PROT_READ gives a read-only view; under POSIX the mapping stays valid after the
        // descriptor is closed below.
        void* base = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (base != MAP_FAILED) {
            mBase = static_cast<const uint8_t*>(base);
            mSize = static_cast<size_t>(info.st_size);
        }
    }
    ::close(fd);
    return mBase != nullptr;
}

// Calling it again does nothing more, since it leaves base and size at null and 0.
void TFileMapData::Unmap() {
    if (mBase)
        ::munmap(const_cast<uint8_t*>(mBase), mSize);
    mBase = nullptr;
    mSize = 0;
}
