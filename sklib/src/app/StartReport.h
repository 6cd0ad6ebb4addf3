// The lines the log starts with: what runs where, so a player's log tells a developer enough.
#pragma once

#include <string>
#include <vector>

struct TPlatformData;

// Logs the version, the command line, the game data and user folders, the drivers and the system's name.
void LogStartReport(const TPlatformData& data, const std::vector<std::string>& words);
// Sets the application window's icon from the game's icon picture ("icons/NAME_64.png" in the game data).
void SetWindowIconFromAssets(TPlatformData& data, const std::string& iconName);
