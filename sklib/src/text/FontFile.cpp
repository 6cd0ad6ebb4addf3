// Whole-file reads of font files from the asset folder.
#include "text/FontFile.h"

#include <fstream>
#include <iterator>

namespace {

std::string gFontFolder;

// The folder names are resolved against: the one the program (or a test) set, else "assets/".
std::string FontFolder() {
    return gFontFolder.empty() ? std::string("assets/") : gFontFolder;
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
