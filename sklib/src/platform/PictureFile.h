// Writing pictures read back from the display as PNG files.
#pragma once

#include <string>

struct TPicture;

// Writes the picture as an 8-bit RGBA PNG; logs and answers false on failure.
bool WritePng(const std::string& path, const TPicture& picture);
