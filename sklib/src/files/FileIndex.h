// The asset file index: logical file names, their locators, the exclusion list and the mounted archives.
//
// Logical names (case-insensitive, "/" or "\" as separators):
//   "::path"        a path relative to the working folder, used as is (usable before the index exists)
//   "user:path"     below the per-user data folder
//   "common:path"   below the all-users data folder
//   "desktop:path"  below the desktop folder (resolved, never scanned)
//   "assets/path"   the same as "path"
//   "path"          a name in the index: a file below the "assets" folder or a member of a ".skp" archive
//
// ResolvePath turns a name into a locator: a disk path, "@archive:offset,size" for an archive member or
// "&address,size" for a registered memory block. Keys are lower-case; disk paths keep their on-disk case (a
// name whose case differs from the disk finds the file all the same).
#pragma once

#include "files/FileMapData.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TFileIndex {
public:
    // The locator stored under a key, or null.
    const std::string* Find(const std::string& key) const;
    // Stores a locator (replacing the key's earlier one).
    void Set(const std::string& key, const std::string& locator) { mEntries[key] = locator; }
    void Remove(const std::string& key) { mEntries.erase(key); }
    size_t Size() const { return mEntries.size(); }

    bool IsExcluded(const std::string& key) const { return mExcluded.count(key) != 0; }
    void Exclude(const std::string& key) { mExcluded.insert(key); }
    void ClearExclusions() { mExcluded.clear(); }

    // Mounted archives; the position is the archive number of "@" locators.
    const std::vector<TFileMapHandler>& Archives() const { return mArchives; }
    std::vector<TFileMapHandler>& Archives() { return mArchives; }

    void SetFolders(const std::string& user, const std::string& common, const std::string& desktop);
    const std::string& UserFolder() const { return mUser; }
    const std::string& CommonFolder() const { return mCommon; }
    const std::string& DesktopFolder() const { return mDesktop; }

    // Forgets every entry, exclusion and archive (the folders stay).
    void Clear();

private:
    std::unordered_map<std::string, std::string> mEntries;
    std::unordered_set<std::string> mExcluded;
    std::vector<TFileMapHandler> mArchives;
    std::string mUser;
    std::string mCommon;
    std::string mDesktop;
};

// The process's one index.
TFileIndex& GetFileIndex();

// The index key of a name: lower-cased, backslashes turned into "/".
std::string FileKey(std::string_view name);

// Sets the per-user, common and desktop folders (no trailing slash) behind "user:", "common:", "desktop:".
void SetFileFolders(const std::string& user, const std::string& common, const std::string& desktop);

// The locator of a name, empty when it cannot be resolved. With mustExist, prefixed names must name an
// existing file that can be read and written, and excluded names fail.
std::string ResolvePath(const std::string& name, bool mustExist);
// True when the name resolves to something that exists.
bool FileExists(const std::string& name);
// For tests: while set, every file behind "user:", "common:" and "desktop:" counts as one that cannot be written,
// as a read-only file does for a user who is not root.
void SetFolderFilesReadOnlyForTesting(bool readOnly);

// Registers a block of memory (not copied, never freed) as a readable file; a null address removes the name.
void RegisterMemoryFile(const std::string& name, const void* address, size_t size);

// Start-up: reads the exclusion list "final.txt" of the working folder, then scans "assets", the user folder
// and the common folder. Archives are mounted before loose files are entered, so a loose file replaces an
// archive member of the same name.
void BuildFileIndex();
// Enters a folder's files: keys relative to "assets" with an empty prefix, else the prefix + relative path.
void ScanFolder(TFileIndex& index, const std::string& folder, const std::string& prefix);
// Mounts one ".skp" archive (a logical name, usually "::assets/name.skp"); mounting the same path again
// replaces the earlier mount under the same archive number. False when it is not an archive.
bool MountFlatFile(TFileIndex& index, const std::string& path);

// Empties the index, the exclusion list and the archive list (tests, and a second start in one process).
void ResetFileIndex();
