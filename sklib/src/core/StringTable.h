// The string table: every text the player sees, by label, from spreadsheet-style XML files; texts may name
// arguments (%1% … %5%) and other labels (%title%).
#pragma once

#include <map>
#include <string>
#include <vector>

class TStringTable {
public:
    static constexpr const char* kMissing = "#####";

    // Clears the table, then adds the file. False when the file cannot be read.
    bool LoadStrings(const std::string& file);
    // Adds or replaces the entries of one file (plain or "ZXML"-compressed).
    bool AddStrings(const std::string& file);
    // Adds the rows of a file's contents.
    void AddStringsFromData(const std::string& data);

    void Set(const std::string& label, const std::string& text) { mStrings[label] = text; }
    void Clear() { mStrings.clear(); }
    size_t Size() const { return mStrings.size(); }
    // The raw (unexpanded) text of a label; false when absent.
    bool Find(const std::string& label, std::string& text) const;

    // The expanded text, or "#####" (and a log line unless silenced) when the label, an argument or a named
    // label is missing.
    std::string GetString(const std::string& label, const std::vector<std::string>& args = {}) const;
    void SetSilent(bool silent) { mSilent = silent; }

private:
    bool Expand(const std::string& text, const std::vector<std::string>& args, std::string& out) const;

    std::map<std::string, std::string> mStrings;
    bool mSilent = false;
};

// Decodes "ZXML" data (tag, compressed size, plain size, zlib data) into its plain text; other data is returned
// as it is. False when compressed data does not inflate.
bool InflateZxml(const std::string& data, std::string& plain);
