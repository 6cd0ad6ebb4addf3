// TFile: the handle through which every file read or write of the engine and the game goes.
//
// A TFile opens a logical file name (see FileIndex.h for the name forms) and reads or writes it through one
// TFileData: a disk file, a member of a mounted ".skp" archive, or a registered memory block. A TFile with
// nothing open reads and writes 0 bytes, has length 0, tells -1, answers -1 from GetChar and reports Eof.
#pragma once

#include "files/FileData.h"

#include <cstddef>
#include <memory>
#include <string>

class TFile {
public:
    TFile();
    ~TFile();
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    // Opens a logical name in one of the modes kFileReadBinary .. kFileAppendText (others read as text).
    // A name opened for reading must exist; opening for writing below the user or common folder creates the
    // missing folders on the way. False when the name cannot be resolved or opened.
    bool Open(const std::string& name, int mode);
    void Close();
    bool IsOpen() const { return mData != nullptr; }

    // Moves the position (kSeekCurrent, kSeekStart or kSeekEnd); archive and memory files clamp it to 0..size.
    bool Seek(long offset, int origin);
    long Tell() const;
    long Length() const;
    size_t Read(void* buffer, size_t count);
    size_t Write(const void* buffer, size_t count);
    size_t Write(const std::string& text) { return Write(text.data(), text.size()); }
    bool Eof() const;
    // The next byte 0..255, or -1 at the end or when nothing could be read.
    int GetChar();
    // Makes the last byte read come again.
    void Unget();

private:
    std::unique_ptr<TFileData> mData;
};

// A new open file, or null when Open failed.
std::unique_ptr<TFile> OpenFile(const std::string& name, int mode);
// Reads the whole file in the mode into the text; false (text emptied) when it cannot be opened.
bool ReadWholeFile(const std::string& name, int mode, std::string& text);
// Reads the whole file when it holds at most maxBytes; false (text emptied) with the fault in words ("cannot be
// opened", "is larger than N bytes") otherwise. Never reads more than maxBytes + 1 bytes.
bool ReadWholeFile(const std::string& name, int mode, std::string& text, size_t maxBytes, std::string& fault);
