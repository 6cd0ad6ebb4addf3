// TAssetMap: loading assets by trying each asset type in turn, and typed lookups.
#include "files/AssetMap.h"

#include "base/Log.h"
#include "files/Model.h"

#include <algorithm>

namespace {
// The table is a function-local static, so a RegisterLoader call made during another file's static
// setup still finds it built. std::map walks ranks lowest first, which sets the order AddAsset
// tries them in.
std::map<int, TAssetMap::TLoader>& Loaders() {
    static std::map<int, TAssetMap::TLoader> loaders = {
        {TAssetMap::kModelRank,
         [](const std::string& name) { return std::shared_ptr<TAsset>(TModel::GetModel(name)); }},
    };
    return loaders;
}

// "a\b.png" and "a/b.png" map to one key, so adding and finding agree whichever separator is used.
std::string MapName(const std::string& name) {
    std::string out = name;
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}
} // namespace

void TAssetMap::RegisterLoader(int rank, TLoader loader) {
    Loaders()[rank] = std::move(loader);
}

void TAssetMap::AddAsset(const std::string& name, std::shared_ptr<TAsset> asset) {
    mAssets[MapName(name)] = std::move(asset);
}

// Empty loader slots are skipped. The first loader that returns an asset wins, and later ranks are
// never tried.
bool TAssetMap::AddAsset(const std::string& name) {
    for (auto& [rank, loader] : Loaders()) {
        if (!loader)
            continue;
        if (auto asset = loader(name)) {
            AddAsset(name, std::move(asset));
            return true;
        }
    }
    return false;
}

// A null list stores nothing. The loop stops at the first null entry, and names that fail to load
// are skipped silently.
void TAssetMap::AddAssets(const char* const* names) {
    for (; names && *names; ++names)
        AddAsset(std::string(*names));
}

std::shared_ptr<TAsset> TAssetMap::Find(const std::string& name) const {
    auto it = mAssets.find(MapName(name));
    return it == mAssets.end() ? nullptr : it->second;
}

std::shared_ptr<TAsset> TAssetMap::GetOfClass(const std::string& name, TAssetClassId id, const char* kind) {
    std::shared_ptr<TAsset> asset = Find(name);
    // Loading on demand runs only when the name is absent. An asset of another class stays stored,
    // but this call logs and answers empty.
    if (!asset && mLoadOnDemand && AddAsset(name))
        asset = Find(name);
    if (asset && asset->IsKindOf(id))
        return asset;
    Log("%s asset not found: %s", kind, name.c_str());
    return nullptr;
}
