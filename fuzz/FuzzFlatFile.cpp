// Fuzz target: mounting a ".skp" archive and reading every member it registered, in both read modes.
#include "files/File.h"
#include "files/FileIndex.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {
std::string ArchivePath() {
    static const std::string path = "/tmp/skerry-fuzz-" + std::to_string(getpid()) + ".skp";
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(ArchivePath().c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    ResetFileIndex();
    MountFlatFile(GetFileIndex(), "::" + ArchivePath());
    // Walk the entry table as the reader does and read every member that got registered (only archive
    // members: a name in the table may be any logical name, and the fuzzer must not read other files).
    for (int mode : {kFileReadBinary, kFileReadText}) {
        for (size_t offset = 8; offset < size;) {
            size_t length = data[offset];
            if (offset + 1 + length > size)
                break;
            std::string name(reinterpret_cast<const char*>(data + offset + 1), length);
            offset += 1 + length + 8;
            if (ResolvePath(name, true).rfind('@', 0) != 0)
                continue;
            TFile member;
            if (member.Open(name, mode)) {
                char buffer[64];
                while (member.Read(buffer, sizeof buffer) > 0) {
                }
                member.Seek(-3, kSeekEnd);
                member.GetChar();
                member.Unget();
                member.Seek(1000, kSeekCurrent);
                member.GetChar();
            }
        }
    }
    ResetFileIndex();
    return 0;
}
