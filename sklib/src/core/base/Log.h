// The engine's log file: one dated line per message, opened and closed for every line, wrapping in place.
#pragma once

#include <cstdint>
#include <string>

// Writes one line: the 24-character local date, ": ", the formatted message.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace logfile {

constexpr long kWrapLimit = 102401;
constexpr long kWrapTarget = 51200;
extern const char* const kWrapMarker;

// Starts a fresh log in the folder (the folder is created, an old file deleted). When the folder cannot be
// written the log goes to "skerry.log" in the system's temporary folder instead.
void Open(const std::string& folder);
// Uses exactly this file, starting afresh (tests and the fallback).
void OpenFile(const std::string& path);
// Stops logging; later lines go nowhere.
void Close();
// The file lines go to, empty when logging is off.
const std::string& Path();
// Also copy every line to standard error (debug runs).
void SetEcho(bool echo);

} // namespace logfile
