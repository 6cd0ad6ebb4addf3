// vlvtool: "vlvtool text2vlv IN.txt OUT.vlv" writes a level file from its text form (checked for play first);
// "vlvtool vlv2text IN.vlv" prints a level file as text.
#include "game/puzzle/LevelFile.h"
#include "tools/vlv/LevelText.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    std::string fault;
    if (command == "text2vlv" && argc == 4) {
        std::ifstream in(argv[2]);
        std::stringstream text;
        text << in.rdbuf();
        TLevelFile file;
        if (!in || !ParseLevelText(text.str(), file, fault) || !file.CheckPlayable(fault)) {
            std::fprintf(stderr, "vlvtool: %s: %s\n", argv[2], fault.empty() ? "cannot be read" : fault.c_str());
            return 1;
        }
        if (!file.Save(argv[3])) {
            std::fprintf(stderr, "vlvtool: cannot write %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    if (command == "vlv2text" && argc == 3) {
        TLevelFile file;
        if (file.Load(argv[2], fault) != ELevelFileStatus::kOk) {
            std::fprintf(stderr, "vlvtool: %s: %s\n", argv[2], fault.c_str());
            return 1;
        }
        std::fputs(LevelToText(file).c_str(), stdout);
        return 0;
    }
    std::fprintf(stderr, "usage: vlvtool text2vlv IN.txt OUT.vlv | vlvtool vlv2text IN.vlv\n");
    return 2;
}
