// Graphics file access through the file layer (logical names, the file index, archives and memory files).
#include "graphics/render/GraphicsFiles.h"

#include "core/base/Log.h"
#include "core/files/File.h"
#include "core/files/FileIndex.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace graphicsfiles {

// Copies the file layer's binary read into a byte vector. On failure it returns false before
// touching bytes, so the caller's old contents stay.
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
    // Only a resolved plain disk path can be written. An empty result, or one starting with '@' or
    // '&', is refused with a log line.
    std::string path = ResolvePath(name, false);
    if (path.empty() || path[0] == '@' || path[0] == '&') {
        Log("ERROR: Cannot write %s: it is not a file on disk", name.c_str());
        return false;
    }
    std::error_code ec;
    // Missing parent folders are created first. An error here is not checked, and `ec` is
    // overwritten by the rename below, so it only shows up as a failed open or flush.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // The text goes to a sibling ".tmp" file and is renamed over the target only after a
    // successful flush. A failed write therefore never replaces the existing file.
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            Log("ERROR: Cannot write %s", path.c_str());
            return false;
        }
    }
    // std::filesystem::rename replaces an existing target, so a rewrite of an existing file
    // succeeds here.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        Log("ERROR: Cannot write %s: %s", path.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

void RegisterMemoryFile(const std::string& name, const uint8_t* data, size_t size) {
    ::RegisterMemoryFile(name, data, size);
}

} // namespace graphicsfiles
