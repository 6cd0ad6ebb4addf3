// The switches a person types: --help and --version answer and end the program; a switch the program does
// not know is named on standard error and otherwise ignored (the program still starts).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct TVersionInfo;

// The version as "1.0.0.1" (empty when the build gave none).
std::string VersionText(const TVersionInfo& version);

// Prints the usage (--help) or the version line (--version) to out and answers true when one was asked for.
bool AnswerInfoSwitches(const std::vector<std::string>& args, const std::string& program, const TVersionInfo& version,
                        std::FILE* out);

// The words that look like switches (they begin with "-") and that the program does not know.
std::vector<std::string> UnknownSwitches(const std::vector<std::string>& args);
