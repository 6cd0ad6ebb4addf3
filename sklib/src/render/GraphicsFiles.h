// The file access the graphics code needs, in one place, over the engine's file layer: whole logical files as
// bytes, existence checks, writing a small settings file, and files registered from memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace graphicsfiles {

// Reads a whole logical file; false (no log line: callers say what they were loading) when missing.
bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& bytes);
bool FileExists(const std::string& name);
// Writes a whole logical file through a temporary file renamed into place; logs and answers false on failure.
bool WriteWholeFile(const std::string& name, const std::string& text);
// A file that lives in the program's memory under this logical name (the block is not copied: keep it alive).
void RegisterMemoryFile(const std::string& name, const uint8_t* data, size_t size);

} // namespace graphicsfiles
