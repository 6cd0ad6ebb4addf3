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

// Keeps the lines logged from now until the log opens, and writes them first when it does (the program calls
// this first thing, so nothing said before the user folder is known is lost).
void HoldUntilOpen();
// Starts a fresh log in the folder (the folder is created). The previous run's log is kept as
// "logfile.old.txt". A second copy of the program running at the same time writes "logfile.2.txt" (and its
// own ".old"), and so on, so two copies never write one file. False when the folder cannot be written: the
// log then goes nowhere and the caller says so.
bool Open(const std::string& folder);
// Uses exactly this file, starting afresh (tests).
void OpenFile(const std::string& path);
// Stops logging; later lines go nowhere.
void Close();
// The file lines go to, empty when logging is off.
const std::string& Path();
// On a fatal signal (segmentation fault, bus error, arithmetic fault, illegal instruction, abort) writes one
// last line "crashed with signal N" to the log with async-signal-safe calls only, then dies as it would have.
void InstallCrashHandler();

} // namespace logfile
