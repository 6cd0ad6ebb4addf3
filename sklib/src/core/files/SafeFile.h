// Replacing a disk file safely (saved player data); reading goes through the file layer (core/File.h).
#pragma once

#include <string>

// Writes a temporary file beside the target, flushes it to disk and renames it over the target, so a crash or a
// full disk never leaves a half-written file. False (and the old file untouched) on failure, with a log line.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);
