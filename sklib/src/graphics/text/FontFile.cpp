// Whole-file reads of font files from the asset folder.
#include "graphics/text/FontFile.h"

#include "core/app/Platform.h"
#include "core/app/PlatformData.h"

#include <fstream>
#include <iterator>

namespace {

std::string gFontFolder;

// The folder names are resolved against: the one set for tests, else the program's asset folder.
std::string FontFolder() {
    if (!gFontFolder.empty())
        return gFontFolder;
    if (TPlatform* platform = GetPlatform())
        return platform->GetFolders().assets;
    return "assets/";
}

} // namespace

void SetFontFolder(const std::string& folder) {
    gFontFolder = folder;
    if (!gFontFolder.empty() && gFontFolder.back() != '/')
        gFontFolder += '/';
}

bool ReadFontFile(const std::string& name, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (name.empty())
        return false;
    std::ifstream file(FontFolder() + name, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}
