// TFileData: one open file behind a TFile (a disk file, an archive member or a registered memory block).
#pragma once

#include <cstddef>

// Open modes passed to every Open; any other value opens for reading as text.
constexpr int kFileReadBinary = 0;
constexpr int kFileReadText = 1;
constexpr int kFileWriteBinary = 2;
constexpr int kFileWriteText = 3;
constexpr int kFileAppendBinary = 4;
constexpr int kFileAppendText = 5;

// Seek origins, in the engine's own order.
constexpr int kSeekCurrent = 0;
constexpr int kSeekStart = 1;
constexpr int kSeekEnd = 2;

// Folds an out-of-range mode into read-text, as every Open does.
constexpr int NormalizeFileMode(int mode) {
    return mode >= kFileReadBinary && mode <= kFileAppendText ? mode : kFileReadText;
}

class TFileData {
public:
    virtual ~TFileData() = default;
    // Opens the locator (a disk path, "@archive:offset,size" or "&address,size") in one of the six modes.
    virtual bool Open(const char* locator, int mode) = 0;
    virtual void Close() = 0;
    // Makes the last byte read come again.
    virtual void Unget() = 0;
    // Moves the position (origin kSeekCurrent, kSeekStart or kSeekEnd).
    virtual bool Seek(long offset, int origin) = 0;
    virtual long Length() = 0;
    virtual long Tell() = 0;
    // Returns the number of bytes stored in the buffer.
    virtual size_t Read(void* buffer, size_t count) = 0;
    // Returns the number of bytes written (always 0 for read-only data).
    virtual size_t Write(const void* buffer, size_t count) = 0;
    virtual bool Eof() = 0;
};
