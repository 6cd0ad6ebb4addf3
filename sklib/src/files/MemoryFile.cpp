// TMemoryFile: registered memory blocks opened from their "&" locators.
#include "files/MemoryFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

// Closing first means a locator that fails to parse leaves this object closed, not still holding
// an earlier block.
bool TMemoryFile::Open(const char* locator, int mode) {
    Close();
    if (mode != kFileReadBinary && mode != kFileReadText)
        return false;
    if (!locator || locator[0] != '&')
        return false;
    // errno is cleared once for both conversions, so a value out of range in either one makes the
    // open fail.
    errno = 0;
    char* end = nullptr;
    unsigned long long address = std::strtoull(locator + 1, &end, 10);
    // The address needs digits, a comma right after them, and must not be zero; "&4096,16" gives
    // address 4096 with end on the comma.
    if (end == locator + 1 || *end != ',' || errno != 0 || address == 0)
        return false;
    const char* sizeText = end + 1;
    unsigned long long size = std::strtoull(sizeText, &end, 10);
    // The size must run to the end of the text; a size of 0 is accepted and gives an empty block.
    if (end == sizeText || *end != 0 || errno != 0)
        return false;
    SetBlock(reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(address)), static_cast<size_t>(size), mode);
    return true;
}
