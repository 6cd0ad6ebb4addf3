// Logical names over plain files and registered memory files.
#include "graphics/GraphicsFiles.h"

#include "core/Log.h"
#include "core/Platform.h"
#include "core/PlatformData.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

namespace graphicsfiles {

namespace {

// State shared by every function here: memory files keyed by their normalised name, and the two
// folders given by SetFolders (empty until it is called).
struct TState {
    std::map<std::string, std::vector<uint8_t>> memoryFiles;
    std::string assets;
    std::string common;
};

// A function-local static, built on first use, so the map and folders exist before any caller
// needs them.
TState& State() {
    static TState state;
    return state;
}

// Turns backslashes into forward slashes, so "ui\\a.png" and "ui/a.png" name the same memory file
// and resolve to the same path.
std::string Normalise(std::string name) {
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return name;
}

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A logical name as a path on disk.
std::string Resolve(const std::string& logical) {
    std::string name = Normalise(logical);
    TPlatform* platform = GetPlatform();
    const TState& s = State();
    // With a platform, the platform's folder member wins; otherwise the fallback is used. Without
    // a platform, "user:" also falls back to the common folder.
    auto folder = [&](const std::string& fallback, auto member) {
        return platform ? platform->GetFolders().*member : fallback;
    };
    // rfind(prefix, 0) == 0 is a prefix test: "common:fonts/a.xml" becomes Join(common folder,
    // "fonts/a.xml"), since "common:" is 7 characters.
    if (name.rfind("common:", 0) == 0)
        return Join(folder(s.common, &TFolders::commonData), name.substr(7));
    if (name.rfind("user:", 0) == 0)
        return Join(folder(s.common, &TFolders::userData), name.substr(5));
    if (name.rfind("::", 0) == 0)
        return Join(folder(std::string("."), &TFolders::executable), name.substr(2));
    // An absolute path is used as it stands.
    if (!name.empty() && name[0] == '/')
        return name;
    // Order of choice: the folder given to SetFolders, then the platform's assets folder, then
    // "assets/".
    std::string assets = !s.assets.empty() ? s.assets : platform ? platform->GetFolders().assets : "assets/";
    return Join(assets, name);
}

} // namespace

bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& bytes) {
    auto& files = State().memoryFiles;
    // Memory files are looked up first, so a registered name hides a disk file of the same name.
    if (auto it = files.find(Normalise(name)); it != files.end()) {
        bytes = it->second;
        return true;
    }
    std::ifstream in(Resolve(name), std::ios::binary);
    if (!in)
        return false;
    // Reaching end of file is normal here, so only a bad stream counts as failure.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool FileExists(const std::string& name) {
    if (State().memoryFiles.count(Normalise(name)))
        return true;
    std::error_code ec;
    return std::filesystem::is_regular_file(Resolve(name), ec);
}

bool WriteWholeFile(const std::string& name, const std::string& text) {
    std::string path = Resolve(name);
    // The text goes to "path.tmp" first; the target is replaced by rename only after a successful
    // flush, so a failed write leaves the old file as it was.
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            Log("ERROR: Cannot write %s", path.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        Log("ERROR: Cannot write %s: %s", path.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

void RegisterMemoryFile(const std::string& name, const uint8_t* data, size_t size) {
    // The bytes are copied, and registering a name again replaces the earlier contents.
    State().memoryFiles[Normalise(name)] = std::vector<uint8_t>(data, data + size);
}

void SetFolders(const std::string& assets, const std::string& common) {
    State().assets = assets;
    State().common = common;
}

} // namespace graphicsfiles
