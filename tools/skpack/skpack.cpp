// skpack: packs every file below a folder into one ".skp" archive.
//
//   skpack FOLDER ARCHIVE.skp
//
// Members are named by their path relative to the folder, with forward slashes (the engine lower-cases the
// names it looks up). The archive: "SKPK", the entry count (signed 32-bit, little-endian), then per member its name
// length (one byte), name, data offset and data size (signed 32-bit each), then the data. The archive is
// written beside its final name and renamed into place, so a running game that has the old one mapped keeps
// reading the old one.
#include "files/SafeFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kMaxArchive = 0x7fffffff;

struct TMember {
    std::string name;
    fs::path path;
    uint64_t size = 0;
};

void PutInt32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(value >> (8 * i) & 0xff));
}

// Every regular file below the folder except the archive being written, sorted by member name.
bool CollectMembers(const fs::path& folder, const fs::path& archive, std::vector<TMember>& members) {
    std::error_code ec;
    const fs::path skip = fs::weakly_canonical(archive, ec);
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file())
            continue;
        if (fs::weakly_canonical(it->path(), ec) == skip)
            continue;
        TMember member;
        member.name = it->path().lexically_relative(folder).generic_string();
        member.path = it->path();
        member.size = it->file_size();
        if (member.name.empty() || member.name.size() > 255) {
            std::fprintf(stderr, "skpack: member name longer than 255 bytes: %s\n", member.name.c_str());
            return false;
        }
        members.push_back(member);
    }
    if (ec) {
        std::fprintf(stderr, "skpack: cannot list %s: %s\n", folder.string().c_str(), ec.message().c_str());
        return false;
    }
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return true;
}

bool WriteArchive(const std::vector<TMember>& members, const fs::path& archive) {
    uint64_t offset = 8;
    for (const TMember& m : members)
        offset += 1 + m.name.size() + 8;
    std::string table = "SKPK";
    PutInt32(table, static_cast<uint32_t>(members.size()));
    for (const TMember& m : members) {
        if (offset + m.size > kMaxArchive) {
            std::fprintf(stderr, "skpack: the archive would pass 2 GiB at %s\n", m.name.c_str());
            return false;
        }
        table.push_back(static_cast<char>(m.name.size()));
        table += m.name;
        PutInt32(table, static_cast<uint32_t>(offset));
        PutInt32(table, static_cast<uint32_t>(m.size));
        offset += m.size;
    }
    // Written beside the archive and renamed into place, so a failed run never leaves half an archive.
    bool written = WriteFileAtomically(
        archive.string(),
        [&](std::FILE* out) {
            if (std::fwrite(table.data(), 1, table.size(), out) != table.size())
                return false;
            for (const TMember& m : members) {
                std::ifstream in(m.path, std::ios::binary);
                std::string data(m.size, '\0');
                in.read(data.data(), static_cast<std::streamsize>(data.size()));
                if (static_cast<uint64_t>(in.gcount()) != m.size) {
                    std::fprintf(stderr, "skpack: cannot read %s\n", m.path.string().c_str());
                    return false;
                }
                if (std::fwrite(data.data(), 1, data.size(), out) != data.size())
                    return false;
            }
            return true;
        },
        0644);
    if (!written)
        std::fprintf(stderr, "skpack: cannot write %s\n", archive.string().c_str());
    return written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: skpack FOLDER ARCHIVE.skp\n");
        return 2;
    }
    const fs::path folder = argv[1], archive = argv[2];
    std::vector<TMember> members;
    if (!fs::is_directory(folder)) {
        std::fprintf(stderr, "skpack: %s is not a folder\n", argv[1]);
        return 1;
    }
    if (!CollectMembers(folder, archive, members) || !WriteArchive(members, archive))
        return 1;
    std::printf("skpack: %zu files into %s\n", members.size(), argv[2]);
    return 0;
}
