// TFlatFileMap: one member of a mounted ".skp" archive, read in place from the archive's mapping.
#pragma once

#include "files/BlockFileData.h"

#include <memory>

class TFileMapData;

class TFlatFileMap : public TBlockFileData {
public:
    // Parses "@archive:offset,size"; fails for an unknown archive, an unmapped one, or a member that does not
    // lie wholly inside the mapping.
    bool Open(const char* locator, int mode) override;
    void Close() override;
    // True once a read asked for more than remained (false right after Open, even for an empty member).
    bool Eof() override { return EndFlag(); }

private:
    std::shared_ptr<TFileMapData> mMap;
};
