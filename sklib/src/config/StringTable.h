// The string table: every text the player sees, by label, from spreadsheet-style XML files; texts may name
// arguments (%1% … %5%) and other labels (%title%).
#pragma once

#include <map>
#include <string>
#include <vector>

class TStringTable {
public:
    static constexpr const char* kMissing = "#####";

    // Clears the table, then adds the file (a logical file name). False when the file cannot be read.
    bool LoadStrings(const std::string& file);
    // Adds or replaces the entries of one file (a logical file name; plain or "ZXML"-compressed). A file larger
    // than kMaxFileSize is refused; a damaged one (no strings, rows that cannot be read, cut short inside a row)
    // adds what it can and logs one line naming it.
    bool AddStrings(const std::string& file);
    static constexpr size_t kMaxFileSize = 16u << 20;
    // Start-up: "strings.xml" (clearing), then every "string*.xml" of the user folder and then of the common
    // folder, each folder's files in name order.
    void LoadStartupFiles();
    // The names of the files "string*.xml" (any case) directly in a disk folder, sorted without regard to case.
    static std::vector<std::string> StringFilesIn(const std::string& folder);
    // What reading a file's rows found.
    struct TRowCount {
        int strings = 0;       // Rows that gave a label
        int unreadable = 0;    // Rows without a label
        bool cutShort = false; // The last row never closes
    };
    // Adds the rows of a file's contents.
    TRowCount AddStringsFromData(const std::string& data);

    void Set(const std::string& label, const std::string& text) { mStrings[label] = text; }
    void Clear() { mStrings.clear(); }
    size_t Size() const { return mStrings.size(); }
    // Every label that begins with the prefix, in label order.
    std::vector<std::string> LabelsWithPrefix(const std::string& prefix) const;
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
