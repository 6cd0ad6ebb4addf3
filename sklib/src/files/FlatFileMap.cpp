// TFlatFileMap: archive members opened from their "@" locators.
#include "files/FlatFileMap.h"

#include "base/Log.h"
#include "files/FileIndex.h"
#include "files/FileMapData.h"

#include <cerrno>
#include <cstdlib>

namespace {
// Reads a signed decimal number that must be followed by the given character (or the end when it is 0).
bool ParseNumber(const char*& text, char stop, long long& value) {
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    if (end == text || errno != 0 || *end != stop)
        return false;
    text = stop ? end + 1 : end;
    return true;
}
} // namespace

bool TFlatFileMap::Open(const char* locator, int mode) {
    Close();
    if (!locator || locator[0] != '@')
        return false;
    const char* p = locator + 1;
    long long number = 0, offset = 0, size = 0;
    if (!ParseNumber(p, ':', number) || !ParseNumber(p, ',', offset) || !ParseNumber(p, 0, size))
        return false;
    const auto& archives = GetFileIndex().Archives();
    if (number < 0 || number >= static_cast<long long>(archives.size()))
        return false;
    const std::shared_ptr<TFileMapData>& map = archives[static_cast<size_t>(number)].data;
    if (!map || !map->IsMapped()) {
        Log("error reading %s from flat file", locator);
        return false;
    }
    // The archive may have been mounted again with other contents: check against the mapping itself.
    if (offset < 0 || size < 0 || static_cast<unsigned long long>(offset) > map->Size() ||
        static_cast<unsigned long long>(size) > map->Size() - static_cast<size_t>(offset)) {
        Log("error reading %s from flat file: the member lies outside the archive", locator);
        return false;
    }
    mMap = map;
    SetBlock(map->Base() + offset, static_cast<size_t>(size), mode);
    return true;
}

void TFlatFileMap::Close() {
    TBlockFileData::Close();
    mMap.reset();
}
