// TModel: the ".mesh" reader with its size and index checks, and the model's cached "get".
#include "files/Model.h"
#include "base/ByteOrder.h"

#include "base/Log.h"
#include "files/AssetManager.h"
#include "files/File.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {
// Backslashes become slashes, so "a\b.mesh" and "a/b.mesh" share the key "a/b.mesh:mesh".
std::string CacheKey(const std::string& name) {
    std::string key = name;
    std::replace(key.begin(), key.end(), '\\', '/');
    return key + ":mesh";
}
} // namespace

TModel::~TModel() {
    // Only models that GetModel registered carry a key, so only they ask the manager to forget it.
    if (!mKey.empty())
        GetAssetManager().Forget(mKey, this);
}

bool TModel::Parse(const uint8_t* data, size_t size) {
    constexpr size_t kHeader = 8, kVertexBytes = 32;
    if (!data || size < kHeader || std::memcmp(data, "TRIS", 4) != 0)
        return false;
    const size_t vertexCount = ReadLe16(data + 4);
    const size_t triangleCount = ReadLe16(data + 6);
    // Both counts are 16-bit, so this cannot overflow; V = 3 and T = 1 need 8 + 3 × 32 + 1 × 6 =
    // 110 bytes.
    const size_t needed = kHeader + vertexCount * kVertexBytes + triangleCount * 3 * 2;
    if (size < needed)
        return false;
    std::vector<TVertex> vertices(vertexCount);
    const uint8_t* p = data + kHeader;
    for (TVertex& vertex : vertices)
        for (float& value : vertex) {
            // Each vertex takes eight 4-byte floats from the data, 32 bytes in all.
            value = std::bit_cast<float>(ReadLe32(p));
            p += 4;
        }
    std::vector<uint16_t> indices(triangleCount * 3);
    for (uint16_t& index : indices) {
        index = ReadLe16(p);
        p += 2;
        // Returning here leaves mVertices and mIndices untouched, because they are only replaced
        // once every index has passed.
        if (index >= vertexCount)
            return false;
    }
    mVertices = std::move(vertices);
    mIndices = std::move(indices);
    return true;
}

bool TModel::Load(const std::string& name) {
    std::string bytes;
    if (!ReadWholeFile(name, kFileReadBinary, bytes)) {
        Log("Model %s: the file cannot be opened", name.c_str());
        return false;
    }
    if (!Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
        Log("Model %s: not a valid mesh (counts do not fit the file, or an index is out of range)", name.c_str());
        return false;
    }
    // The name is kept only after a successful read, so Restore reads the last name that loaded.
    mName = name;
    return true;
}

void TModel::Restore() {
    if (!mName.empty())
        Load(mName);
}

std::shared_ptr<TModel> TModel::GetModel(const std::string& name) {
    // Names without ".mesh" anywhere in them are not models, so they get an empty pointer without
    // touching the cache.
    if (name.find(".mesh") == std::string::npos)
        return nullptr;
    const std::string key = CacheKey(name);
    TAssetManager& manager = GetAssetManager();
    if (auto model = AssetCast<TModel>(manager.Find(key)))
        return model;
    auto model = std::make_shared<TModel>();
    manager.Register(key, model);
    // The key lets the destructor remove this model's entry from the manager.
    model->mKey = key;
    if (!model->Load(name))
        return nullptr;
    return model;
}
