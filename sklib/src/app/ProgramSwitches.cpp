// Usage and version texts, and the list of switches the program knows.
#include "app/ProgramSwitches.h"

#include "app/PlatformData.h"

namespace {

// Every switch the program reads, with or without a value ("-wd=FOLDER").
constexpr const char* kKnownSwitches[] = {
    "--help", "--version", "--multiple", "-wd=", "-wnd=", "--replay=", "--screenshot=", "--quit-after=", "--wait-clock",
};

// Names ending in "=" match as a prefix, so "--replay=run.txt" is known. Other names must match
// exactly, so "--helpme" and a bare "--replay" are unknown.
bool IsKnown(const std::string& word) {
    for (const char* known : kKnownSwitches) {
        const std::string name = known;
        if (name.back() == '=' ? word.rfind(name, 0) == 0 : word == name)
            return true;
    }
    return false;
}

} // namespace

std::string VersionText(const TVersionInfo& version) {
    if (!version.present)
        return {};
    return std::to_string(version.parts[0]) + "." + std::to_string(version.parts[1]) + "." +
           std::to_string(version.parts[2]) + "." + std::to_string(version.parts[3]);
}

bool AnswerInfoSwitches(const std::vector<std::string>& args, const std::string& program, const TVersionInfo& version,
                        std::FILE* out) {
    // The first info switch in the list wins: "--version --help" prints only the version line.
    for (const std::string& word : args) {
        if (word == "--version") {
            // With no version the line is the product name followed by a trailing blank.
            std::fprintf(out, "%s %s\n", version.productName.c_str(), VersionText(version).c_str());
            return true;
        }
        if (word == "--help") {
            // The usage line takes the program name. The second line takes the summary, or the
            // product name when there is none.
            std::fprintf(out,
                         "Usage: %s [SWITCH]... [options=KEY=VALUE&KEY=VALUE...]\n"
                         "%s\n\n"
                         "  --help               show this text and exit\n"
                         "  --version            show the version and exit\n"
                         "  --multiple           allow a second copy to run (otherwise a second copy brings the\n"
                         "                       first to the front and exits)\n"
                         "  -wd=FOLDER           use FOLDER as the game data folder (the folder holding assets/)\n"
                         "  options=A=1&B=2      settings as key=value pairs\n"
                         "  --replay=FILE        replay timed input events from FILE\n"
                         "  --screenshot=MS:FILE write a PNG of the picture MS milliseconds after the start\n"
                         "  --quit-after=MS      quit MS milliseconds after the start\n"
                         "  --wait-clock         let time pass only while the program waits for input, so that a\n"
                         "                       replay meets every screen at the same point however slowly the\n"
                         "                       pictures are drawn\n\n"
                         "The player's data and the log (logfile.txt) are kept in the per-user data folder\n"
                         "($XDG_DATA_HOME, by default ~/.local/share).\n",
                         program.c_str(),
                         version.summary.empty() ? version.productName.c_str() : version.summary.c_str());
            return true;
        }
    }
    // Nothing is written when neither switch is present.
    return false;
}

std::vector<std::string> UnknownSwitches(const std::vector<std::string>& args) {
    std::vector<std::string> unknown;
    // A lone "-" is not a switch, and "options=..." never starts with "-", so neither is reported.
    // A repeated unknown word is listed each time it appears.
    for (const std::string& word : args)
        if (word.size() > 1 && word[0] == '-' && !IsKnown(word))
            unknown.push_back(word);
    return unknown;
}
