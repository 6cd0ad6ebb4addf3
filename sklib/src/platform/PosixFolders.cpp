// XDG folder rules and /proc/self/exe.
#include "platform/PosixFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace posix {

namespace {
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
// $HOME, else the user's home folder from the password database.
std::string Home() {
    std::string home = Env("HOME");
    if (!home.empty())
        return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when it has no size limit, so a fixed 16384-byte buffer is used instead.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r answers 0 with found left null when there is no entry for the user.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

// A folder that exists, belongs to this user and that nobody else may write.
bool IsPrivateFolder(const std::string& folder) {
    struct stat info {};
    // lstat does not follow links, so a symlink to a folder is rejected. Group- or other-writable
    // folders are rejected too.
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}
} // namespace

std::string ExecutablePath() {
    std::error_code ec;
    fs::path path = fs::read_symlink("/proc/self/exe", ec);
    // Empty when the link cannot be read, for example where /proc is not mounted.
    return ec ? std::string() : path.string();
}

std::string UserDataFolderPath(const std::string& publisher, const std::string& game) {
    std::string base = Env("XDG_DATA_HOME");
    // XDG_DATA_HOME wins, else ~/.local/share. For example, HOME=/home/u gives
    // /home/u/.local/share/pub/game.
    if (base.empty() && !Home().empty())
        base = Home() + "/.local/share";
    return base.empty() ? std::string() : (fs::path(base) / publisher / game).string();
}

std::string DataFolder(const std::string& publisher, const std::string& game) {
    std::error_code ec;
    std::string folder = UserDataFolderPath(publisher, game);
    if (folder.empty()) {
        // Nowhere of the user's own: a fresh folder nobody else can have made or reach.
        std::string pattern = (fs::temp_directory_path(ec) / "skerry-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place and creates the folder with mode 0700. When it
        // fails, base is empty and the path becomes relative to the working folder.
        const std::string base = ::mkdtemp(pattern.data()) ? pattern : std::string();
        folder = (fs::path(base) / publisher / game).string();
    }
    // Creation errors land in ec and are not reported; the path is returned either way.
    fs::create_directories(folder, ec);
    return folder;
}

std::string DesktopFolder() {
    std::string home = Home();
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty())
        config = home + "/.config";
    std::string desktop;
    std::ifstream dirs(config + "/user-dirs.dirs");
    std::string line;
    // Every XDG_DESKTOP_DIR line is read, and the last one wins. A missing file simply yields no
    // lines.
    while (std::getline(dirs, line)) {
        const std::string key = "XDG_DESKTOP_DIR=";
        if (line.rfind(key, 0) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // For example, "$HOME/Desktop" becomes /home/u/Desktop. Other variables are left as they
        // stand.
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        desktop = value;
    }
    if (desktop.empty() && !home.empty())
        desktop = home + "/Desktop";
    std::error_code ec;
    // Only a folder that exists is returned; otherwise the answer is empty.
    return !desktop.empty() && fs::is_directory(desktop, ec) ? desktop : std::string();
}

std::string RuntimeFolder(const std::string& userDataFolder) {
    std::string runtime = Env("XDG_RUNTIME_DIR");
    // The runtime folder is used only when it passes the same private-folder test.
    if (!runtime.empty() && IsPrivateFolder(runtime))
        return runtime;
    if (userDataFolder.empty())
        return {};
    const std::string folder = userDataFolder + "/run";
    ::mkdir(folder.c_str(), 0700);
    // mkdir fails harmlessly if run already exists, but the folder must still pass the
    // private-folder test to be used.
    return IsPrivateFolder(folder) ? folder : std::string();
}

} // namespace posix
