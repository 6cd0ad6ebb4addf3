// The data folder search: the first candidate with an "assets" folder inside wins.
#include "app/DataFolder.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

// Candidates are tried in a fixed order: requested, program folder, ../share/NAME, then the
// installed folder. An empty input adds no candidate.
TDataFolderChoice FindDataFolder(const std::string& requested, const std::string& executableFolder,
                                 const std::string& dataFolderName, const std::string& installedFolder) {
    struct TCandidate {
        std::string folder;
        const char* reason;
    };
    std::vector<TCandidate> candidates;
    if (!requested.empty())
        candidates.push_back({requested, "named with -wd="});
    if (!executableFolder.empty()) {
        candidates.push_back({executableFolder, "beside the program"});
        if (!dataFolderName.empty())
            candidates.push_back(
                {(fs::path(executableFolder) / ".." / "share" / dataFolderName).lexically_normal().string(),
                 "installed beside the program"});
    }
    if (!installedFolder.empty())
        candidates.push_back({installedFolder, "the installed game data"});

    TDataFolderChoice choice;
    for (const TCandidate& candidate : candidates) {
        // The error_code overloads turn a missing or unreadable folder into no match instead of an
        // exception. Every candidate checked is recorded in tried, for the log.
        std::error_code ec;
        choice.tried.push_back(candidate.folder);
        if (fs::is_directory(fs::path(candidate.folder) / "assets", ec)) {
            choice.folder = fs::absolute(candidate.folder, ec).lexically_normal().string();
            // Trailing slashes go, so "/data/" becomes "/data", but a lone "/" stays because of
            // the size check.
            while (choice.folder.size() > 1 && choice.folder.back() == '/')
                choice.folder.pop_back();
            choice.reason = candidate.reason;
            return choice;
        }
    }
    // When no candidate holds assets/, folder and reason stay empty and only tried is filled.
    return choice;
}
