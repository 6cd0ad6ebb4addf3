// The asset file index: name resolution, the start-up scan of the asset, user and common folders, archive
// mounting and memory-file registration.
#include "files/FileIndex.h"

#include "base/TextCase.h"

#include "base/Log.h"
#include "base/PrintableText.h"
#include "files/File.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Set through SetFolderFilesReadOnlyForTesting and read only by ResolvePath, where it makes a
// mustExist lookup of a prefixed name fail.
std::atomic<bool> gReadOnlyForTesting{false};

// final.txt is read only when its size is above 0 and below this limit; otherwise the list reads
// as empty.
constexpr long kExclusionListLimit = 100000;
constexpr char kArchiveMagic[4] = {'S', 'K', 'P', 'K'};

// Directories already visited in one scan (device, inode), so a symbolic link loop cannot recurse for ever.
using TVisited = std::set<std::pair<dev_t, ino_t>>;

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Identifies a folder by the device and inode of its target, so two links to one folder count
// once; false for a failed stat, a non-folder or a repeat.
bool FirstVisit(const std::string& folder, TVisited& visited) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    return visited.insert({info.st_dev, info.st_ino}).second;
}

// The entries of a folder, sorted by name, so scans do not depend on the order the system lists them in.
std::vector<fs::directory_entry> ListFolder(const std::string& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    return entries;
}

// Finds a relative path below a base, taking each missing component from a same-named entry of other case.
// Components that exist nowhere keep the spelling given. The base itself is used as is ("" = working folder).
std::string MatchCaseOnDisk(const std::string& base, std::string_view relative) {
    // An empty base with an absolute relative path starts the walk at "/". Example: base "/u",
    // relative "Saves/A.sav", only "/u/saves" on disk: "Saves" is missing, the listing of "/u"
    // yields "saves", and the walk goes on from "/u/saves".
    std::string path = base.empty() && !relative.empty() && relative[0] == '/' ? "/" : base;
    size_t start = 0;
    // Cleared once a component matches nothing in any case: the folders below it cannot exist, so
    // later components are joined unchanged without listing.
    bool searching = true;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string_view::npos)
            end = relative.size();
        std::string part(relative.substr(start, end - start));
        start = end + 1;
        // Empty components from "//" or a leading or trailing "/" add nothing; the one at the very
        // end stops the loop.
        if (part.empty()) {
            if (end == relative.size())
                break;
            continue;
        }
        std::string candidate = path.empty() ? part : path == "/" ? "/" + part : path + "/" + part;
        struct stat info {};
        // lstat does not follow links, so a dangling link still counts as present and is not
        // searched for.
        if (searching && ::lstat(candidate.c_str(), &info) != 0) {
            std::string lowered = ToLowerAscii(part);
            searching = false;
            // The listing is sorted, so when several names differ only in case the first in byte
            // order wins.
            for (const auto& entry : ListFolder(path.empty() ? "." : path)) {
                std::string name = entry.path().filename().string();
                if (ToLowerAscii(name) == lowered) {
                    candidate = path.empty() ? name : path == "/" ? "/" + name : path + "/" + name;
                    searching = true;
                    break;
                }
            }
        }
        path = std::move(candidate);
    }
    return path;
}

// The text after a folder prefix as a plain path below that folder: separators "/" or "\", repeated ones
// and "." dropped, ".." taking back the part before it. False when the path would leave the folder.
bool PathBelowFolder(std::string_view text, std::string& out) {
    // Example: "a/./b/../c" gives "a/c", while "../x" and "a/../.." give false; an empty text
    // gives an empty path and true.
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view part = text.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (parts.empty())
                return false;
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    out.clear();
    for (std::string_view part : parts) {
        if (!out.empty())
            out += '/';
        out += part;
    }
    return true;
}

// The disk spelling of the text after a prefix: backslashes become "/".
std::string DiskSpelling(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

void ReadExclusionList(TFileIndex& index) {
    // Opened relative to the working folder; a missing file leaves the exclusions untouched.
    FILE* file = std::fopen("final.txt", "rb");
    if (!file)
        return;
    std::string text;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        long size = std::ftell(file);
        if (size > 0 && size < kExclusionListLimit) {
            text.resize(static_cast<size_t>(size));
            std::fseek(file, 0, SEEK_SET);
            text.resize(std::fread(text.data(), 1, text.size(), file));
        }
    }
    std::fclose(file);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of(" \t\n\r", pos);
        if (end == std::string::npos)
            end = text.size();
        if (end > pos) {
            std::string token = FileKey(std::string_view(text).substr(pos, end - pos));
            // "-*" forgets every exclusion listed before it; the tokens after it are added again.
            if (token == "-*")
                index.ClearExclusions();
            else
                index.Exclude(token);
        }
        pos = end + 1;
    }
}

// Walks a folder tree, skipping excluded keys, and hands every file that is not a folder to the action with
// its key and disk path.
template <class TAction>
void WalkFiles(TFileIndex& index, const std::string& folder, const std::string& stem, TVisited& visited,
               const TAction& action) {
    if (!FirstVisit(folder, visited))
        return;
    for (const auto& entry : ListFolder(folder)) {
        std::string name = entry.path().filename().string();
        // An excluded folder key skips its whole subtree, since the walk never descends into it.
        std::string key = stem + ToLowerAscii(name);
        if (index.IsExcluded(key))
            continue;
        std::string path = folder + "/" + name;
        std::error_code ec;
        // is_directory follows links; an entry whose type cannot be read goes to the action as a
        // file.
        if (entry.is_directory(ec))
            WalkFiles(index, path, key + "/", visited, action);
        else
            action(entry, key, path);
    }
}

// Mounts every archive of the asset folder tree (before any loose file is entered).
void MountArchivesBelow(TFileIndex& index, const std::string& folder, const std::string& stem, TVisited& visited) {
    WalkFiles(index, folder, stem, visited, [&index](const auto&, const std::string& key, const std::string& path) {
        // The last key component (npos + 1 wraps to 0 for a key with no "/"); a regular file whose
        // name contains ".skp" is mounted under a "::" name, which resolves as a working-folder
        // path.
        std::string name = key.substr(key.rfind('/') + 1);
        if (name.find(".skp") != std::string::npos && IsRegularFile(path))
            MountFlatFile(index, "::" + path);
    });
}

void EnterFiles(TFileIndex& index, const std::string& folder, const std::string& stem, TVisited& visited) {
    WalkFiles(index, folder, stem, visited,
              [&index](const auto& entry, const std::string& key, const std::string& path) {
                  std::error_code ec;
                  // Only regular files are entered; Set replaces an archive member of the same key
                  // mounted earlier.
                  if (entry.is_regular_file(ec))
                      index.Set(key, path);
              });
}

bool ReadInt32(TFile& file, int32_t& value) {
    uint8_t bytes[4];
    if (file.Read(bytes, 4) != 4)
        return false;
    // Little-endian whatever the host order: bytes 01 02 00 00 give 513.
    value = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                 static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

// Reads the entry table and registers every member that lies wholly inside the archive.
void RegisterMembers(TFileIndex& index, TFile& file, const std::string& path, int number) {
    const long long length = file.Length();
    int32_t count = 0;
    if (!ReadInt32(file, count)) {
        Log("Flat file %s: the entry table is cut short", path.c_str());
        return;
    }
    if (count < 0) {
        Log("Flat file %s: negative entry count %d", path.c_str(), count);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        uint8_t nameLength = 0;
        char name[256];
        int32_t offset = 0, size = 0;
        // Each entry is a one-byte name length, that many name bytes, then offset and size as
        // 32-bit values; the length is at most 255, so name never overflows.
        if (file.Read(&nameLength, 1) != 1 || file.Read(name, nameLength) != nameLength || !ReadInt32(file, offset) ||
            !ReadInt32(file, size)) {
            Log("Flat file %s: the entry table is cut short after %d of %d entries", path.c_str(), i, count);
            return;
        }
        std::string member(name, nameLength);
        // The sum is taken in long long, so an offset near 2^31 plus a size cannot wrap.
        if (offset < 0 || size < 0 || static_cast<long long>(offset) + size > length) {
            Log("Flat file %s: member %s lies outside the archive, ignored", path.c_str(),
                PrintableText(member).c_str());
            continue;
        }
        std::string key = FileKey(member);
        if (key.empty() || index.IsExcluded(key))
            continue;
        // Example: a member of archive 0 at offset 16 with 300 bytes gives "@0:16,300"; a later
        // entry or archive with the same key replaces it.
        char locator[64];
        std::snprintf(locator, sizeof locator, "@%d:%ld,%ld", number, static_cast<long>(offset),
                      static_cast<long>(size));
        index.Set(key, locator);
    }
}

} // namespace

const std::string* TFileIndex::Find(const std::string& key) const {
    auto it = mEntries.find(key);
    return it == mEntries.end() ? nullptr : &it->second;
}

void TFileIndex::SetFolders(const std::string& user, const std::string& common, const std::string& desktop) {
    mUser = user;
    mCommon = common;
    mDesktop = desktop;
}

void TFileIndex::Clear() {
    mEntries.clear();
    mExcluded.clear();
    mArchives.clear();
}

TFileIndex& GetFileIndex() {
    static TFileIndex index;
    return index;
}

std::string FileKey(std::string_view name) {
    std::string key = ToLowerAscii(name);
    std::replace(key.begin(), key.end(), '\\', '/');
    return key;
}

void SetFileFolders(const std::string& user, const std::string& common, const std::string& desktop) {
    GetFileIndex().SetFolders(user, common, desktop);
}

std::string ResolvePath(const std::string& name, bool mustExist) {
    TFileIndex& index = GetFileIndex();
    const std::string key = FileKey(name);
    // The index is consulted first, so a cached or scanned name returns its locator without any
    // disk or exclusion check.
    if (const std::string* locator = index.Find(key))
        return *locator;

    if (StartsWith(key, "::")) {
        // Uses the name, not the lowered key, so the given case is kept where the disk has no
        // other spelling; the result is checked for readability and never cached.
        std::string path = MatchCaseOnDisk("", DiskSpelling(std::string_view(name).substr(2)));
        if (path.empty() || !IsRegularFile(path) || ::access(path.c_str(), R_OK) != 0)
            return {};
        // A disk path must never read as an archive or memory locator.
        if (path[0] == '@' || path[0] == '&')
            path = "./" + path;
        return path;
    }
    // Only reached for names not in the index; without mustExist an excluded prefixed name may
    // still be resolved for writing.
    if (mustExist && index.IsExcluded(key))
        return {};

    static constexpr std::pair<std::string_view, int> kPrefixes[] = {{"user:", 0}, {"common:", 1}, {"desktop:", 2}};
    for (const auto& [prefix, which] : kPrefixes) {
        if (!StartsWith(key, prefix))
            continue;
        const std::string& folder = which == 0   ? index.UserFolder()
                                    : which == 1 ? index.CommonFolder()
                                                 : index.DesktopFolder();
        if (folder.empty()) {
            Log("No folder is known for %s", name.c_str());
            return {};
        }
        std::string relative;
        // Takes the rest from the original name, keeping its case for MatchCaseOnDisk.
        if (!PathBelowFolder(std::string_view(name).substr(prefix.size()), relative)) {
            Log("ERROR: Refused the file name %s: it leads out of its folder", PrintableText(name).c_str());
            return {};
        }
        std::string path = MatchCaseOnDisk(folder, relative);
        // mustExist demands an existing regular file that is readable and writable; otherwise the
        // path is returned for creation. Either way it is cached, so later lookups of the key
        // return it from Find.
        if (mustExist && (!IsRegularFile(path) || ::access(path.c_str(), R_OK | W_OK) != 0 || gReadOnlyForTesting))
            return {};
        index.Set(key, path);
        return path;
    }
    // key.size() > 7 rejects a bare "assets/"; example: "Assets/Maps/A.map" is resolved again as
    // "Maps/A.map", now with mustExist false.
    if (key.size() > 7 && StartsWith(key, "assets/"))
        return ResolvePath(name.substr(7), false);
    return {};
}

void SetFolderFilesReadOnlyForTesting(bool readOnly) {
    gReadOnlyForTesting = readOnly;
}

bool FileExists(const std::string& name) {
    return !ResolvePath(name, true).empty();
}

void RegisterMemoryFile(const std::string& name, const void* address, size_t size) {
    TFileIndex& index = GetFileIndex();
    const std::string key = FileKey(name);
    if (!address) {
        index.Remove(key);
        return;
    }
    char locator[64];
    // The address in decimal, then the size; a size of 0 is accepted, and the name is not checked
    // against the exclusion list.
    std::snprintf(locator, sizeof locator, "&%" PRIuPTR ",%zu", reinterpret_cast<uintptr_t>(address), size);
    index.Set(key, locator);
}

void BuildFileIndex() {
    TFileIndex& index = GetFileIndex();
    // Exclusions are read first so both scans skip them; loose assets go in before the user and
    // common folders, whose keys carry their prefixes.
    ReadExclusionList(index);
    ScanFolder(index, "assets", "");
    if (!index.UserFolder().empty())
        ScanFolder(index, index.UserFolder(), "user:");
    if (!index.CommonFolder().empty())
        ScanFolder(index, index.CommonFolder(), "common:");
    Log("File index: %zu names, %zu archives", index.Size(), index.Archives().size());
}

void ScanFolder(TFileIndex& index, const std::string& folder, const std::string& prefix) {
    std::string stem;
    if (prefix.empty()) {
        // Example: folder "assets/Music" with an empty prefix gives stem "music/", so its files
        // get keys like "music/a.ogg".
        std::string relative = folder == "assets" ? "" : StartsWith(folder, "assets/") ? folder.substr(7) : folder;
        stem = relative.empty() ? "" : FileKey(relative) + "/";
        // Archives get their own visited set; sharing one would make EnterFiles skip every folder
        // the mount walk already saw.
        TVisited mounted;
        MountArchivesBelow(index, folder, stem, mounted);
    } else {
        // A prefix such as "user:" is used as is, giving keys like "user:saves/a.sav" that FileKey
        // of the same logical name reproduces.
        stem = prefix == "." ? "" : prefix;
    }
    TVisited visited;
    EnterFiles(index, folder, stem, visited);
}

bool MountFlatFile(TFileIndex& index, const std::string& path) {
    auto& archives = index.Archives();
    // A new archive takes the next number; a path mounted before keeps its number and drops its
    // old mapping here, while open members keep theirs through their shared pointers.
    size_t number = archives.size();
    for (size_t i = 0; i < archives.size(); ++i) {
        if (archives[i].path != path)
            continue;
        archives[i].data.reset();
        number = i;
        break;
    }
    TFile file;
    if (!file.Open(path, kFileReadBinary))
        return false;
    char magic[4];
    if (file.Read(magic, 4) != 4 || std::memcmp(magic, kArchiveMagic, 4) != 0)
        return false;
    // Members are registered before the mapping is made; their locators carry the number fixed
    // above, whose slot the new mapping then fills.
    RegisterMembers(index, file, path, static_cast<int>(number));
    file.Close();

    auto data = std::make_shared<TFileMapData>();
    std::string disk = ResolvePath(path, true);
    std::error_code ec;
    fs::path absolute = disk.empty() || disk[0] == '@' || disk[0] == '&' ? fs::path() : fs::absolute(disk, ec);
    // A failed mapping is only logged: the archive is still recorded and true returned, and its
    // members are refused later by TFlatFileMap::Open.
    if (absolute.empty() || !data->Map(absolute.string()))
        Log("Failed to open flat file %s", path.c_str());
    if (number < archives.size())
        archives[number] = TFileMapHandler{path, std::move(data)};
    else
        archives.push_back(TFileMapHandler{path, std::move(data)});
    return true;
}

void ResetFileIndex() {
    GetFileIndex().Clear();
}
