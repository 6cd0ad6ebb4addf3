// TDiskFileData: a file on disk opened through the C library.
#pragma once

#include "files/FileData.h"

#include <cstdio>

// The disk-path variant of TFileData: TFile::Open picks it for any locator that starts with
// neither '@' nor '&'.
class TDiskFileData : public TFileData {
public:
    TDiskFileData() = default;
    ~TDiskFileData() override;
    // Copying is deleted, so no two objects ever hold the same FILE pointer.
    TDiskFileData(const TDiskFileData&) = delete;
    TDiskFileData& operator=(const TDiskFileData&) = delete;

    bool Open(const char* locator, int mode) override;
    void Close() override;
    void Unget() override;
    bool Seek(long offset, int origin) override;
    long Length() override;
    long Tell() override;
    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* buffer, size_t count) override;
    bool Eof() override;

private:
    FILE* mFile = nullptr;
    int mLastByte = -1;
    bool mTextRead = false;
};
