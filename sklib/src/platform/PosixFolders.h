// Folder paths on a POSIX desktop: the program's own path, the per-user data folder, the desktop folder.
#pragma once

#include <string>

namespace posix {

// Absolute path of the running program (empty when it cannot be read).
std::string ExecutablePath();
// $XDG_DATA_HOME (else ~/.local/share) / publisher / game, created when missing; no trailing slash.
std::string DataFolder(const std::string& publisher, const std::string& game);
// The XDG desktop folder when it exists, else empty.
std::string DesktopFolder();
// The folder for per-session runtime files: $XDG_RUNTIME_DIR when set, else the temporary folder.
std::string RuntimeFolder();

} // namespace posix
