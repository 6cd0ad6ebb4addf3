// Helpers for the file-layer tests: a temporary working folder with its own asset, user and common folders,
// file writing, archive building and reading the log back.
#pragma once

#include "base/Log.h"
#include "files/FileIndex.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace filetest {

namespace fs = std::filesystem;

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string Le32(int32_t value) {
    auto v = static_cast<uint32_t>(value);
    return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8 & 0xff), static_cast<char>(v >> 16 & 0xff),
                       static_cast<char>(v >> 24 & 0xff)};
}

struct TMember {
    std::string name;
    std::string data;
};

// A well-formed ".skp" archive holding the members, data after the entry table.
inline std::string MakeArchive(const std::vector<TMember>& members) {
    size_t tableSize = 8;
    for (const auto& m : members)
        tableSize += 1 + m.name.size() + 8;
    std::string table = "SKPK" + Le32(static_cast<int32_t>(members.size()));
    std::string data;
    for (const auto& m : members) {
        table += static_cast<char>(m.name.size());
        table += m.name;
        table += Le32(static_cast<int32_t>(tableSize + data.size()));
        table += Le32(static_cast<int32_t>(m.data.size()));
        data += m.data;
    }
    return table + data;
}

// A temporary folder made the working folder for the test's life, with "assets", "user" and "common" below
// it set as the file layer's folders; the index starts empty and is emptied again afterwards.
class TSandbox {
public:
    TSandbox() {
        std::string pattern = (fs::temp_directory_path() / "skerry-files-XXXXXX").string();
        mRoot = mkdtemp(pattern.data());
        mPrevious = fs::current_path();
        fs::create_directories(mRoot / "assets");
        fs::create_directories(mRoot / "user");
        fs::create_directories(mRoot / "common");
        fs::current_path(mRoot);
        ResetFileIndex();
        SetFileFolders(User(), Common(), (mRoot / "desktop").string());
        logfile::OpenFile((mRoot / "log.txt").string());
    }
    ~TSandbox() {
        ResetFileIndex();
        SetFileFolders("", "", "");
        logfile::Close();
        fs::current_path(mPrevious);
        std::error_code ec;
        fs::remove_all(mRoot, ec);
    }
    const fs::path& Root() const { return mRoot; }
    std::string User() const { return (mRoot / "user").string(); }
    std::string Common() const { return (mRoot / "common").string(); }
    std::string LogText() const { return ReadBytes(mRoot / "log.txt"); }
    void Write(const std::string& relative, const std::string& bytes) const { WriteBytes(mRoot / relative, bytes); }

private:
    fs::path mRoot;
    fs::path mPrevious;
};

} // namespace filetest
