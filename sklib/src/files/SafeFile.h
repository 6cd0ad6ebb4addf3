// Replacing a disk file safely (saved player data, settings the program remembers, tool output); reading goes
// through the file layer (files/File.h).
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

// Writes a new temporary file beside the target (a fresh name, never an existing file or link), flushes it to
// disk and renames it over the target, so a crash or a full disk never leaves a half-written file. On failure
// the temporary file is removed, the old file stays untouched, and one line is logged; the answer is false.
// `mode` is the new file's permission bits (narrowed by the process's umask).
bool WriteFileAtomically(const std::string& path, const std::string& bytes, unsigned mode = 0600);
// The same with the contents written by `write` into the open temporary file; its false fails the save.
bool WriteFileAtomically(const std::string& path, const std::function<bool(std::FILE*)>& write, unsigned mode = 0600);

// Removes the temporary files that a save of the target killed before its rename left beside it: names made of
// the target's name, a dot and exactly six letters or digits, last written before the cutoff (by default the
// moment this process started, so a save running now in another copy is left alone). Answers how many went;
// each removal is logged.
int RemoveStaleTemporaries(const std::string& path);
int RemoveStaleTemporaries(const std::string& path, std::filesystem::file_time_type cutoff);

// For tests: while set, every write fails after its temporary file is written, with the error of a full disk.
void SetAtomicWritesFailForTesting(bool fail);
