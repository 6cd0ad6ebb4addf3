// TFile: opening a logical name on the right kind of file data, and the byte-level operations on it.
#include "files/File.h"

#include "base/Log.h"
#include "files/DiskFileData.h"
#include "files/FileIndex.h"
#include "files/FlatFileMap.h"
#include "files/MemoryFile.h"

#include <filesystem>
#include <system_error>

namespace {
// Creates the folders of a path that lies below the user or the common folder. False (with a log line) for a
// path that names one of those folders but leads out of it.
bool CreateFoldersForWrite(const std::string& path) {
    const TFileIndex& index = GetFileIndex();
    for (const std::string* base : {&index.UserFolder(), &index.CommonFolder()}) {
        if (base->empty() || path.size() <= base->size() + 1 || path.compare(0, base->size(), *base) != 0 ||
            path[base->size()] != '/')
            continue;
        const std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
        const std::filesystem::path relative =
            normal.lexically_relative(std::filesystem::path(*base).lexically_normal());
        if (relative.empty() || *relative.begin() == "..") {
            Log("ERROR: Refused to create folders for %s: it leads out of %s", path.c_str(), base->c_str());
            return false;
        }
        std::error_code ec;
        std::filesystem::create_directories(normal.parent_path(), ec);
        return true;
    }
    return true;
}
} // namespace

TFile::TFile() = default;
TFile::~TFile() = default;

bool TFile::Open(const std::string& name, int mode) {
    Close();
    mode = NormalizeFileMode(mode);
    const std::string locator = ResolvePath(name, mode < kFileWriteBinary);
    if (locator.empty())
        return false;
    std::unique_ptr<TFileData> data;
    if (locator[0] == '@') {
        data = std::make_unique<TFlatFileMap>();
    } else if (locator[0] == '&') {
        data = std::make_unique<TMemoryFile>();
    } else {
        if (mode >= kFileWriteBinary && !CreateFoldersForWrite(locator))
            return false;
        data = std::make_unique<TDiskFileData>();
    }
    if (!data->Open(locator.c_str(), mode))
        return false;
    mData = std::move(data);
    return true;
}

void TFile::Close() {
    mData.reset();
}

bool TFile::Seek(long offset, int origin) {
    return mData && mData->Seek(offset, origin);
}

long TFile::Tell() const {
    return mData ? mData->Tell() : -1;
}

long TFile::Length() const {
    return mData ? mData->Length() : 0;
}

size_t TFile::Read(void* buffer, size_t count) {
    return mData ? mData->Read(buffer, count) : 0;
}

size_t TFile::Write(const void* buffer, size_t count) {
    return mData ? mData->Write(buffer, count) : 0;
}

bool TFile::Eof() const {
    return !mData || mData->Eof();
}

int TFile::GetChar() {
    unsigned char byte = 0;
    return Read(&byte, 1) == 1 ? byte : -1;
}

void TFile::Unget() {
    if (mData)
        mData->Unget();
}

std::unique_ptr<TFile> OpenFile(const std::string& name, int mode) {
    auto file = std::make_unique<TFile>();
    if (!file->Open(name, mode))
        return nullptr;
    return file;
}

bool ReadWholeFile(const std::string& name, int mode, std::string& text) {
    text.clear();
    TFile file;
    if (!file.Open(name, mode))
        return false;
    long length = file.Length();
    if (length > 0) {
        text.resize(static_cast<size_t>(length));
        text.resize(file.Read(text.data(), text.size()));
    }
    // Read on to the end in case the file grew since its length was taken.
    char chunk[4096];
    for (size_t got; (got = file.Read(chunk, sizeof chunk)) > 0;)
        text.append(chunk, got);
    return true;
}

bool ReadWholeFile(const std::string& name, int mode, std::string& text, size_t maxBytes, std::string& fault) {
    text.clear();
    TFile file;
    if (!file.Open(name, mode)) {
        fault = "cannot be opened";
        return false;
    }
    const long length = file.Length();
    if (length > 0 && static_cast<unsigned long>(length) > maxBytes) {
        fault = "is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    // Read in chunks up to one byte past the limit: a file that grows as it is read is caught too.
    char chunk[4096];
    for (size_t got; text.size() <= maxBytes && (got = file.Read(chunk, sizeof chunk)) > 0;)
        text.append(chunk, got);
    if (text.size() > maxBytes) {
        text.clear();
        fault = "is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    return true;
}
