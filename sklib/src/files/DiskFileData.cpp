// TDiskFileData: plain C-library file access. Reading in text mode drops CR bytes, so a loose file reads the
// same as the archive member it replaces (the C library here has no text mode of its own).
#include "files/DiskFileData.h"

#include <cstring>

#include <sys/stat.h>

namespace {
// The C library's mode text; text and binary are the same on this system.
const char* ModeText(int mode) {
    static const char* const kModes[] = {"rb", "rb", "wb", "wb", "ab", "ab"};
    return kModes[NormalizeFileMode(mode)];
}
} // namespace

TDiskFileData::~TDiskFileData() {
    Close();
}

// Opens the path with the mode's text.
bool TDiskFileData::Open(const char* locator, int mode) {
    Close();
    mode = NormalizeFileMode(mode);
    // Only regular files are read: a device never ends (/dev/zero), a pipe may wait for ever for a writer.
    struct stat info {};
    if (mode <= kFileReadText && stat(locator, &info) == 0 && !S_ISREG(info.st_mode))
        return false;
    mFile = std::fopen(locator, ModeText(mode));
    mTextRead = mode == kFileReadText;
    mLastByte = -1;
    return mFile != nullptr;
}

void TDiskFileData::Close() {
    if (mFile)
        std::fclose(mFile);
    mFile = nullptr;
    mLastByte = -1;
}

// Pushes back the last byte read (one byte deep).
void TDiskFileData::Unget() {
    if (!mFile || mLastByte < 0)
        return;
    std::ungetc(mLastByte, mFile);
    mLastByte = -1;
}

bool TDiskFileData::Seek(long offset, int origin) {
    if (!mFile)
        return false;
    static const int kWhence[] = {SEEK_CUR, SEEK_SET, SEEK_END};
    if (origin < 0 || origin > 2)
        return false;
    mLastByte = -1;
    return std::fseek(mFile, offset, kWhence[origin]) == 0;
}

// The file's size; the position is kept.
long TDiskFileData::Length() {
    if (!mFile)
        return 0;
    long here = std::ftell(mFile);
    if (std::fseek(mFile, 0, SEEK_END) != 0)
        return 0;
    long size = std::ftell(mFile);
    std::fseek(mFile, here, SEEK_SET);
    return size < 0 ? 0 : size;
}

long TDiskFileData::Tell() {
    return mFile ? std::ftell(mFile) : -1;
}

size_t TDiskFileData::Read(void* buffer, size_t count) {
    if (!mFile || count == 0)
        return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    size_t kept = 0;
    while (kept < count) {
        size_t got = std::fread(out + kept, 1, count - kept, mFile);
        if (got == 0)
            break;
        if (!mTextRead) {
            kept += got;
            continue;
        }
        // Text mode: drop CR bytes and read on to fill the request.
        size_t write = kept;
        for (size_t i = kept; i < kept + got; ++i)
            if (out[i] != '\r')
                out[write++] = out[i];
        kept = write;
    }
    if (kept > 0)
        mLastByte = out[kept - 1];
    return kept;
}

size_t TDiskFileData::Write(const void* buffer, size_t count) {
    if (!mFile || count == 0)
        return 0;
    return std::fwrite(buffer, 1, count, mFile);
}

bool TDiskFileData::Eof() {
    return !mFile || std::feof(mFile) != 0;
}
