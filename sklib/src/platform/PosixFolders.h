// Folder paths on a POSIX desktop: the program's own path, the per-user data folder, the desktop folder.
#pragma once

#include <string>

namespace posix {

// Absolute path of the running program (empty when it cannot be read).
std::string ExecutablePath();
// $XDG_DATA_HOME (else ~/.local/share, the home folder from $HOME or else the password database) / publisher /
// game, created when missing; no trailing slash. Without any home folder: a fresh private folder.
std::string DataFolder(const std::string& publisher, const std::string& game);
// Where DataFolder puts the user's folder, without making it: empty when there is no home folder at all.
std::string UserDataFolderPath(const std::string& publisher, const std::string& game);
// The XDG desktop folder when it exists, else empty.
std::string DesktopFolder();
// The folder for per-session runtime files (locks, sockets) that only this user can reach: $XDG_RUNTIME_DIR
// when it is a folder of this user's that nobody else may write, else "run" inside the user's data folder
// (made with mode 0700). Empty when neither can be had.
std::string RuntimeFolder(const std::string& userDataFolder);

} // namespace posix
