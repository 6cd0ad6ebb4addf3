// TMemoryFile: a block of memory registered under a file name (data compiled into the program).
#pragma once

#include "files/BlockFileData.h"

class TMemoryFile : public TBlockFileData {
public:
    // Parses "&address,size"; only the reading modes open.
    bool Open(const char* locator, int mode) override;
    bool Eof() override { return AtEnd(); }
};
