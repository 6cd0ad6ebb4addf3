// Reading a whole font file by its logical name (relative to the game's asset folder).
// The one place where fonts touch the file system, so the engine's file layer can take over here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads the whole file into bytes; answers false (without logging) when it does not exist or cannot be read.
bool ReadFontFile(const std::string& name, std::vector<uint8_t>& bytes);
// The folder logical names are read from (the program sets its asset folder at start-up); empty means "assets/".
void SetFontFolder(const std::string& folder);
