// Reading and writing the text form of level files.
#include "tools/vlv/LevelText.h"

#include <sstream>

// Stops at the first bad line and returns false with that line's number in fault; file is reset
// first, so a failed parse leaves only the lines read before it, not older contents.
bool ParseLevelText(const std::string& text, TLevelFile& file, std::string& fault) {
    file = TLevelFile{};
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // A line without '#' gives npos, so substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string word;
        // Blank and comment-only lines are skipped but still counted, so fault numbers match the
        // source.
        if (!(words >> word))
            continue;
        if (word == "slot") {
            TPoint p;
            if (!(words >> p.x >> p.y)) {
                fault = "line " + std::to_string(number) + ": slot needs X Y";
                return false;
            }
            file.slots.push_back(p);
        } else if (word == "link") {
            int k = -1;
            if (!(words >> k) || k < 0 || k >= TLevelFile::kLinkCount) {
                fault = "line " + std::to_string(number) + ": link needs a number 0 to 9";
                return false;
            }
            // Read as long so a negative entry is caught before the cast to uint32_t.
            long index;
            while (words >> index) {
                if (index < 0) {
                    fault = "line " + std::to_string(number) + ": negative slot index";
                    return false;
                }
                // Two "link 3" lines append to the same list.
                file.links[k].push_back(static_cast<uint32_t>(index));
            }
        } else {
            fault = "line " + std::to_string(number) + ": unknown word " + word;
            return false;
        }
    }
    return true;
}

std::string LevelToText(const TLevelFile& file) {
    std::ostringstream out;
    for (TPoint p : file.slots)
        out << "slot " << p.x << ' ' << p.y << '\n';
    // Empty links are left out, and parsing an omitted link leaves it empty, so the text reads
    // back to the same lists.
    for (int k = 0; k < TLevelFile::kLinkCount; ++k) {
        if (file.links[k].empty())
            continue;
        out << "link " << k;
        for (uint32_t index : file.links[k])
            out << ' ' << index;
        out << '\n';
    }
    return out.str();
}
