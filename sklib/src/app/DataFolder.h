// Where the game data (the folder holding "assets/") is: named with -wd=, beside the program (a developer's
// build), "../share/NAME" from the program (an installed copy, wherever it was installed), or the folder the
// build was configured to install to.
#pragma once

#include <string>
#include <vector>

struct TDataFolderChoice {
    std::string folder; // Empty when none of the places holds the game data
    std::string reason; // How it was found, for the log
    std::vector<std::string> tried;
};

TDataFolderChoice FindDataFolder(const std::string& requested, const std::string& executableFolder,
                                 const std::string& dataFolderName, const std::string& installedFolder);
