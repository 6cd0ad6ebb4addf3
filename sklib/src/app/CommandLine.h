// The command line as one text, searched for the engine's switches the way the designed program does:
// plain, case-sensitive substring search anywhere in the line.
#pragma once

#include <string>
#include <utility>
#include <vector>

class TCommandLine {
public:
    explicit TCommandLine(std::string text) : mText(std::move(text)) {}
    // Joins the program's arguments with blanks; a "-wd=" folder holding blanks is put in double quotes.
    static TCommandLine FromArguments(int argc, char** argv);

    const std::string& Text() const { return mText; }
    bool Has(const std::string& sw) const { return mText.find(sw) != std::string::npos; }

    // "-wd=" value: up to the closing double quote when it starts with one, else up to the first blank.
    std::string WorkingDirectory() const;
    // "-wnd=" value read as hexadecimal (0 when absent or unreadable).
    unsigned long long HostWindow() const;
    // "options=" pairs: a pair ends at the next "&" or, when none is left, at the next blank; parsing stops
    // at a text starting with a blank, at a pair without "=", or at the end.
    std::vector<std::pair<std::string, std::string>> Options() const;

private:
    std::string mText;
};
