// Switch values of the command line.
#include "app/CommandLine.h"

#include <cstdlib>

// Skips argv[0] and joins the rest with one blank each, so "-wd=/my games" and "--multiple" become
// -wd="/my games" --multiple. A null argument counts as an empty word, and an empty first word
// adds no blank before the next one.
TCommandLine TCommandLine::FromArguments(int argc, char** argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        if (!text.empty())
            text += ' ';
        // A folder with blanks keeps its blanks by the quotes the "-wd=" value allows.
        if (arg.rfind("-wd=", 0) == 0 && arg.find(' ') != std::string::npos && arg.size() > 4 && arg[4] != '"')
            arg = "-wd=\"" + arg.substr(4) + "\"";
        text += arg;
    }
    return TCommandLine(text);
}

// Only the first "-wd=" in the text counts, even inside a longer word. For -wd="/my games"
// --multiple the quoted branch returns "/my games". A quote that is never closed runs to the end
// of the text.
std::string TCommandLine::WorkingDirectory() const {
    size_t at = mText.find("-wd=");
    if (at == std::string::npos)
        return "";
    std::string rest = mText.substr(at + 4);
    if (!rest.empty() && rest[0] == '"') {
        size_t close = rest.find('"', 1);
        return rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    return rest.substr(0, rest.find(' '));
}

// strtoull with base 16 stops at the first non-hex character, so "-wnd=1A2B x" gives 0x1A2B
// (6699), and a value with no hex digits gives 0.
unsigned long long TCommandLine::HostWindow() const {
    size_t at = mText.find("-wnd=");
    if (at == std::string::npos)
        return 0;
    return std::strtoull(mText.c_str() + at + 5, nullptr, 16);
}

std::vector<std::pair<std::string, std::string>> TCommandLine::Options() const {
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t at = mText.find("options=");
    if (at == std::string::npos)
        return pairs;
    std::string rest = mText.substr(at + 8);
    // "options=A=1&B=2 --x" yields A=1 (cut at "&") and then B=2 (cut at the blank, since no "&"
    // is left). Parsing then goes on with "--x", which has no "=", so it stops there.
    while (!rest.empty() && rest[0] != ' ') {
        size_t amp = rest.find('&');
        size_t end = amp != std::string::npos ? amp : rest.find(' ');
        std::string pair = rest.substr(0, end);
        size_t equals = pair.find('=');
        if (equals == std::string::npos)
            break;
        pairs.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
        if (end == std::string::npos)
            break;
        rest = rest.substr(end + 1);
    }
    return pairs;
}
