// TBlockFileData: reading from a block of memory the file does not own (shared by archive members and
// registered memory files).
#pragma once

#include "files/FileData.h"

#include <cstdint>

class TBlockFileData : public TFileData {
public:
    void Close() override;
    // Steps back one byte and clears the end flag.
    void Unget() override;
    // Moves the position, kept within 0..size; a seek that needed no clamp at the end clears the end flag.
    bool Seek(long offset, int origin) override;
    long Length() override { return static_cast<long>(mSize); }
    long Tell() override { return static_cast<long>(mPosition); }
    // Copies what remains of the request; text mode drops CR bytes. Asking past the end sets the end flag.
    size_t Read(void* buffer, size_t count) override;
    // Blocks are read-only.
    size_t Write(const void* buffer, size_t count) override { return 0; }

protected:
    // Starts reading the block from its first byte.
    void SetBlock(const uint8_t* address, size_t size, int mode);
    bool EndFlag() const { return mEnd; }
    bool AtEnd() const { return mPosition >= mSize; }

private:
    const uint8_t* mAddress = nullptr;
    size_t mSize = 0;
    size_t mPosition = 0;
    int mMode = kFileReadBinary;
    bool mEnd = false;
};
