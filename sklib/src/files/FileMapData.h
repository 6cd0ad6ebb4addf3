// TFileMapData: a whole archive file mapped read-only into memory; TFileMapHandler: one mounted archive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class TFileMapData {
public:
    TFileMapData() = default;
    ~TFileMapData();
    TFileMapData(const TFileMapData&) = delete;
    TFileMapData& operator=(const TFileMapData&) = delete;

    // Maps the file at the path read-only; false (and nothing mapped) when it cannot.
    bool Map(const std::string& path);
    void Unmap();
    const uint8_t* Base() const { return mBase; }
    size_t Size() const { return mSize; }
    bool IsMapped() const { return mBase != nullptr; }

private:
    const uint8_t* mBase = nullptr;
    size_t mSize = 0;
};

// A mounted archive: the path given to MountFlatFile and its mapping (shared with the members open from it,
// so re-mounting never pulls memory from under an open member).
struct TFileMapHandler {
    std::string path;
    std::shared_ptr<TFileMapData> data;
};
