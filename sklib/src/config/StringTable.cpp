// String files, and the expansion of %-tokens in string texts.
#include "config/StringTable.h"

#include "base/Log.h"
#include "base/Utf8.h"
#include "files/File.h"
#include "files/FileIndex.h"
#include "files/XmlNode.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// The five named entities and numeric references; anything else is kept as written.
std::string DecodeEntities(const std::string& text) {
    static const std::pair<const char*, char> kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    std::string out;
    size_t i = 0;
    // Scans byte by byte. A '&' is replaced only when a ';' follows within ten bytes and the name
    // between them is a known entity or a valid numeric reference. For example "&amp;x" gives
    // "&x", while "&bogus;" stays as written.
    while (i < text.size()) {
        // A reference is at most ten bytes long: look no further for its ";".
        size_t semi = std::string::npos;
        if (text[i] == '&')
            for (size_t j = i + 1; j < text.size() && j <= i + 10 && semi == std::string::npos; ++j)
                if (text[j] == ';')
                    semi = j;
        if (semi == std::string::npos) {
            out += text[i++];
            continue;
        }
        std::string name = text.substr(i + 1, semi - i - 1);
        bool done = false;
        for (const auto& [entity, c] : kNamed) {
            if (name == entity) {
                out += c;
                done = true;
            }
        }
        // A numeric reference needs something after the '#'. "&#;" fails the size test, and "&#x;"
        // reaches strtoul with no digits, so both are kept literally.
        if (!done && name.size() > 1 && name[0] == '#') {
            bool hex = name[1] == 'x' || name[1] == 'X';
            const char* digits = name.c_str() + (hex ? 2 : 1);
            char* end = nullptr;
            unsigned long cp = std::strtoul(digits, &end, hex ? 16 : 10);
            // strtoul must use up every character up to the ';' and give a nonzero value. So
            // "&#12a;" stops at 'a' and is kept as written, and so is "&#0;".
            if (*digits && end && *end == '\0' && cp > 0) {
                AppendUtf8(out, cp);
                done = true;
            }
        }
        // On success the whole reference through ';' is consumed. Otherwise only the '&' is
        // copied, and scanning resumes at the next byte, so any later reference inside the
        // rejected text is still decoded.
        if (done)
            i = semi + 1;
        else
            out += text[i++];
    }
    return out;
}

// The text of a "<Data" element: from the end of its start tag to the next '<'.
bool DataContent(const std::string& row, size_t& from, std::string& content) {
    // The search starts at `from`, so a second call on the same row finds the element after the
    // first. This is how the label and then the value are read.
    size_t data = row.find("<Data", from);
    if (data == std::string::npos)
        return false;
    size_t open = row.find('>', data);
    if (open == std::string::npos)
        return false;
    // With no later '<', the content runs to the end of the row, and `from` moves to the row's end
    // so that a further call finds nothing.
    size_t close = row.find('<', open + 1);
    content = DecodeEntities(row.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1));
    from = close == std::string::npos ? row.size() : close;
    return true;
}

// An empty token is not all digits. This lets Expand treat "%%" as a literal percent before it
// tries to read an index.
bool AllDigits(const std::string& s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

// The table is cleared even when the file then cannot be read, which leaves it empty.
bool TStringTable::LoadStrings(const std::string& file) {
    mStrings.clear();
    return AddStrings(file);
}

bool TStringTable::AddStrings(const std::string& file) {
    std::string data, fault;
    if (!ReadWholeFile(file, kFileReadBinary, data, kMaxFileSize, fault)) {
        // A missing file adds nothing, silently.
        if (fault != "cannot be opened")
            Log("ERROR: String file %s %s; it is not read", file.c_str(), fault.c_str());
        return false;
    }
    std::string plain;
    // When the data cannot be inflated, nothing is added and the call answers false.
    if (!InflateZxml(data, plain, file))
        return false;
    const TRowCount rows = AddStringsFromData(plain);
    if (rows.strings == 0 || rows.unreadable > 0 || rows.cutShort)
        Log("ERROR: String file %s is damaged (%d strings read, %d rows unreadable%s)", file.c_str(), rows.strings,
            rows.unreadable, rows.cutShort ? ", cut short inside a row" : "");
    // A damaged file still answers true, because whatever rows it had are already in the table.
    return true;
}

void TStringTable::LoadStartupFiles() {
    LoadStrings("strings.xml");
    const TFileIndex& index = GetFileIndex();
    // A label in a later file replaces an earlier one. So user files override "strings.xml", and
    // common-folder files override both.
    for (const std::string& name : StringFilesIn(index.UserFolder()))
        AddStrings("user:" + name);
    // Where the common folder is the user folder, its files are already in.
    if (index.CommonFolder() != index.UserFolder())
        for (const std::string& name : StringFilesIn(index.CommonFolder()))
            AddStrings("common:" + name);
}

std::vector<std::string> TStringTable::StringFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (folder.empty())
        return names;
    std::error_code ec;
    // An error opening or stepping through the folder ends the listing quietly and keeps the names
    // found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::string key = FileKey(name);
        std::error_code typeError;
        // Ten bytes is "string" plus ".xml" with no overlap, so "string.xml" is the shortest
        // match. Entries that are not regular files, or whose type cannot be read, are skipped.
        if (key.size() >= 10 && key.rfind("string", 0) == 0 && key.compare(key.size() - 4, 4, ".xml") == 0 &&
            it->is_regular_file(typeError))
            names.push_back(name);
    }
    // In name order regardless of case, so "Strings_B.xml" comes after "strings_a.xml".
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // Ties on the key are broken by the name itself, so two names that differ only in case
        // still come in a fixed order.
        return std::make_pair(FileKey(a), a) < std::make_pair(FileKey(b), b);
    });
    return names;
}

TStringTable::TRowCount TStringTable::AddStringsFromData(const std::string& data) {
    TRowCount count;
    // Each row runs from one "<Row" to the next. In each row the first Data element is the label
    // and the second is the text.
    size_t row = data.find("<Row");
    while (row != std::string::npos) {
        size_t next = data.find("<Row", row + 4);
        std::string text = data.substr(row, next == std::string::npos ? std::string::npos : next - row);
        size_t at = 0;
        std::string label, value;
        if (DataContent(text, at, label)) {
            // A row with a label but no second Data element stores that label with an empty text.
            // A repeated label replaces the earlier one and is counted again.
            if (!DataContent(text, at, value))
                value.clear();
            mStrings[label] = value;
            ++count.strings;
        } else {
            ++count.unreadable;
        }
        // Only the final row can be cut short, because every earlier row is bounded by the next
        // "<Row" whether or not it closes.
        if (next == std::string::npos && text.find("</Row>") == std::string::npos)
            count.cutShort = true;
        row = next;
    }
    return count;
}

bool TStringTable::Find(const std::string& label, std::string& text) const {
    auto it = mStrings.find(label);
    if (it == mStrings.end())
        return false;
    text = it->second;
    return true;
}

bool TStringTable::Expand(const std::string& text, const std::vector<std::string>& args, std::string& out) const {
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            out += text[i++];
            continue;
        }
        // An unclosed '%' takes the rest of the text as its token. Example: with args {"5"}, "Got
        // %1%%%" gives "Got 5%": token "1" inserts "5", and the empty token inserts '%'.
        size_t close = text.find('%', i + 1);
        std::string token = text.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
        i = close == std::string::npos ? text.size() : close + 1;

        std::string raw;
        if (token.empty()) {
            out += '%';
        } else if (AllDigits(token)) {
            // Tokens of more than three digits become 0 and fail, which also keeps strtoul away
            // from overflow. Indices start at 1, so "%0%" fails.
            size_t n = token.size() > 3 ? 0 : std::strtoul(token.c_str(), nullptr, 10);
            if (n < 1 || n > args.size())
                return false;
            const std::string& arg = args[n - 1];
            // An argument that begins with '%' is read as a token. "%%" is a literal percent, and
            // "%name%" inserts that label's raw text. Any other such argument fails the whole
            // expansion.
            if (arg.empty() || arg[0] != '%')
                out += arg;
            else if (arg == "%%")
                out += '%';
            else if (arg.size() > 2 && arg.back() == '%' && Find(arg.substr(1, arg.size() - 2), raw))
                out += raw;
            else
                return false;
        } else if (Find(token, raw)) {
            // A named label's text is inserted without being expanded, so labels never expand
            // recursively.
            out += raw;
        } else {
            return false;
        }
    }
    return true;
}

std::string TStringTable::GetString(const std::string& label, const std::vector<std::string>& args) const {
    std::string text, out;
    // Expansion writes into a fresh string, so partial output from a failed expansion is thrown
    // away.
    if (Find(label, text) && Expand(text, args, out))
        return out;
    if (!mSilent)
        Log(" ##### : Missing string for label '%s'", label.c_str());
    return kMissing;
}

std::vector<std::string> TStringTable::LabelsWithPrefix(const std::string& prefix) const {
    std::vector<std::string> labels;
    // lower_bound finds the first label not below the prefix. Map order keeps every label with
    // that prefix in one run, so the loop stops at the first label without it. An empty prefix
    // gives every label.
    for (auto it = mStrings.lower_bound(prefix);
         it != mStrings.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        labels.push_back(it->first);
    return labels;
}
