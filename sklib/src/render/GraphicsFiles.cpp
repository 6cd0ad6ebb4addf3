// Graphics file access through the file layer (logical names, the file index, archives and memory files).
#include "render/GraphicsFiles.h"

#include "base/Log.h"
#include "files/File.h"
#include "files/FileIndex.h"
#include "files/SafeFile.h"

namespace graphicsfiles {

// Reads through the file layer's string reader in binary mode, then copies the bytes into the
// vector; when the read fails the vector is left untouched.
bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& bytes) {
    std::string data;
    if (!::ReadWholeFile(name, kFileReadBinary, data))
        return false;
    bytes.assign(data.begin(), data.end());
    return true;
}

bool FileExists(const std::string& name) {
    return ::FileExists(name);
}

bool WriteWholeFile(const std::string& name, const std::string& text) {
    std::string path = ResolvePath(name, false);
    // The logical name is resolved to a path first; an empty result or one starting with '@' or
    // '&' is refused as not a file on disk, so only plain paths reach the atomic write, which
    // creates the file with mode 0644.
    if (path.empty() || path[0] == '@' || path[0] == '&') {
        Log("ERROR: Cannot write %s: it is not a file on disk", name.c_str());
        return false;
    }
    return WriteFileAtomically(path, text, 0644);
}

void RegisterMemoryFile(const std::string& name, const uint8_t* data, size_t size) {
    ::RegisterMemoryFile(name, data, size);
}

} // namespace graphicsfiles
