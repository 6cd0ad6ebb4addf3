// Text from outside (archive member names, file names) made safe for one log line: bytes that are not
// printable ASCII are written as \xNN, and a backslash as \\.
#pragma once

#include <string>
#include <string_view>

std::string PrintableText(std::string_view text);
