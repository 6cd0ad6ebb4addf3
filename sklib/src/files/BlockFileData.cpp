// TBlockFileData: position, seek clamping, text-mode CR dropping and the end flag over a memory block.
#include "files/BlockFileData.h"

#include <cstring>

void TBlockFileData::SetBlock(const uint8_t* address, size_t size, int mode) {
    mAddress = address;
    // A null address forces size 0, so Length reports 0 and Read returns 0 on a closed block.
    mSize = address ? size : 0;
    mPosition = 0;
    mMode = NormalizeFileMode(mode);
    mEnd = false;
}

void TBlockFileData::Close() {
    SetBlock(nullptr, 0, kFileReadBinary);
}

void TBlockFileData::Unget() {
    // At position 0 only the end flag is cleared.
    if (mPosition > 0)
        --mPosition;
    mEnd = false;
}

bool TBlockFileData::Seek(long offset, int origin) {
    long long base = origin == kSeekCurrent ? static_cast<long long>(mPosition)
                     : origin == kSeekStart ? 0
                     : origin == kSeekEnd   ? static_cast<long long>(mSize)
                                            : -1;
    // An unknown origin gives base -1 and a false return.
    if (base < 0)
        return false;
    long long target = base + offset;
    // Never before the first byte; a position past the end becomes the end.
    if (target < 0)
        target = 0;
    // Example: size 10, Seek(20, kSeekStart) sets position 10 and leaves the end flag as it was.
    // Seek(-7, kSeekCurrent) from position 4 clamps to 0.
    if (target > static_cast<long long>(mSize)) {
        mPosition = mSize;
        return true;
    }
    mPosition = static_cast<size_t>(target);
    mEnd = false;
    return true;
}

size_t TBlockFileData::Read(void* buffer, size_t count) {
    if (!mAddress)
        return 0;
    // Position never passes size, so this cannot wrap. Example: size 10, position 8, count 5
    // copies 2 bytes and sets the end flag.
    size_t remaining = mSize - mPosition;
    if (count > remaining) {
        count = remaining;
        mEnd = true;
    }
    const uint8_t* from = mAddress + mPosition;
    mPosition += count;
    if (mMode != kFileReadText) {
        if (count)
            std::memcpy(buffer, from, count);
        return count;
    }
    // The position moves by raw bytes, but the return counts only kept ones: reading "a\r\nb" with
    // count 4 returns 3.
    auto* out = static_cast<uint8_t*>(buffer);
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i)
        if (from[i] != '\r')
            out[kept++] = from[i];
    return kept;
}
