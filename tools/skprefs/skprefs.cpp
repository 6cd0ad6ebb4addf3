// skprefs: shows or changes an enciphered preferences file.
//   skprefs --key=TEXT FILE                        one line per value: section, key, value (player -1 is global)
//   skprefs --key=TEXT FILE get KEY [PLAYER]       the value alone
//   skprefs --key=TEXT FILE set KEY VALUE [PLAYER] stores the value and saves the file
// Control characters and backslashes in printed values are shown as \xNN so every value stays on its line.
#include "config/Config.h"
#include "config/Prefs.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 32 || c == 127 || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int Usage() {
    std::fprintf(stderr, "usage: skprefs --key=TEXT FILE [get KEY [PLAYER] | set KEY VALUE [PLAYER]]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2 || args[0].rfind("--key=", 0) != 0)
        return Usage();
    SetConfig("encryptionkey", args[0].substr(6));
    const std::string file = args[1];
    const std::string name = "::" + file;
    if (args.size() == 2) {
        TPrefs prefs(false, name);
        const auto& sections = prefs.Sections();
        for (size_t s = 0; s < sections.size(); ++s)
            for (const auto& [key, value] : sections[s])
                std::printf("%d\t%s\t%s\n", static_cast<int>(s) - 1, Printable(key).c_str(), Printable(value).c_str());
        return 0;
    }
    const std::string& command = args[2];
    if (command == "get" && (args.size() == 4 || args.size() == 5)) {
        TPrefs prefs(false, name);
        const int player = args.size() == 5 ? std::atoi(args[4].c_str()) : -1;
        std::printf("%s\n", Printable(prefs.GetString(args[3], "", player)).c_str());
        return 0;
    }
    if (command == "set" && (args.size() == 5 || args.size() == 6)) {
        TPrefs prefs(true, name);
        const int player = args.size() == 6 ? std::atoi(args[5].c_str()) : -1;
        prefs.SetString(args[3], args[4], player, false);
        return prefs.Save() ? 0 : 1;
    }
    return Usage();
}
