// TGetCharString: reads bytes from a block of memory it does not own.
#pragma once

#include "files/GetChar.h"

#include <cstddef>
#include <cstdint>

class TGetCharString : public TGetChar {
public:
    TGetCharString(const void* address, size_t size)
        : mAddress(static_cast<const uint8_t*>(address)), mSize(address ? size : 0) {}
    // Steps back one byte; -1 at the first byte.
    int UngetChar(int c) override {
        if (mPosition == 0)
            return -1;
        --mPosition;
        return c;
    }
    int GetChar() override { return mPosition < mSize ? mAddress[mPosition++] : -1; }
    void Rewind() override { mPosition = 0; }

private:
    const uint8_t* mAddress;
    size_t mSize;
    size_t mPosition = 0;
};
