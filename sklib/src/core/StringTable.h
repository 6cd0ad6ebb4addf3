// The string table: every text the player sees, by label.
#pragma once

#include <map>
#include <string>

class TStringTable {
public:
    void Set(const std::string& label, const std::string& text) { mStrings[label] = text; }
    // The raw text of a label; false when absent.
    bool Find(const std::string& label, std::string& text) const {
        auto it = mStrings.find(label);
        if (it == mStrings.end()) return false;
        text = it->second;
        return true;
    }

private:
    std::map<std::string, std::string> mStrings;
};
