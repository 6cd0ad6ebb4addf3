// XDG folder rules and /proc/self/exe.
#include "platform/PosixFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace posix {

namespace {
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
std::string Home() {
    return Env("HOME");
}
} // namespace

std::string ExecutablePath() {
    std::error_code ec;
    fs::path path = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

std::string DataFolder(const std::string& publisher, const std::string& game) {
    std::string base = Env("XDG_DATA_HOME");
    if (base.empty())
        base = Home().empty() ? fs::temp_directory_path().string() : Home() + "/.local/share";
    fs::path folder = fs::path(base) / publisher / game;
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder.string();
}

std::string DesktopFolder() {
    std::string home = Home();
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty())
        config = home + "/.config";
    std::string desktop;
    std::ifstream dirs(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(dirs, line)) {
        const std::string key = "XDG_DESKTOP_DIR=";
        if (line.rfind(key, 0) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        desktop = value;
    }
    if (desktop.empty() && !home.empty())
        desktop = home + "/Desktop";
    std::error_code ec;
    return !desktop.empty() && fs::is_directory(desktop, ec) ? desktop : std::string();
}

std::string RuntimeFolder() {
    std::string runtime = Env("XDG_RUNTIME_DIR");
    std::error_code ec;
    if (!runtime.empty() && fs::is_directory(runtime, ec))
        return runtime;
    return fs::temp_directory_path(ec).string();
}

} // namespace posix
