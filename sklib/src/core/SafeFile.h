// Reading a disk file whole, and replacing one safely (saved player data).
#pragma once

#include <string>

// False when the file does not exist or cannot be read.
bool ReadWholeDiskFile(const std::string& path, std::string& bytes);
// Writes a temporary file beside the target, flushes it to disk and renames it over the target, so a crash or a
// full disk never leaves a half-written file. False (and the old file untouched) on failure, with a log line.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);
