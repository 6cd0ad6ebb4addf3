// TAssetManager: the weak cache of assets by key, and the release/restore passes around a display reset.
#include "files/AssetManager.h"

#include "base/CurrentInstance.h"

#include "base/Log.h"
#include "files/Asset.h"

#include <vector>

std::shared_ptr<TAsset> TAssetManager::Find(const std::string& key) const {
    auto it = mAssets.find(key);
    return it == mAssets.end() ? nullptr : it->second.lock();
}

void TAssetManager::Register(const std::string& key, const std::shared_ptr<TAsset>& asset) {
    mAssets[key] = asset;
}

void TAssetManager::Forget(const std::string& key) {
    mAssets.erase(key);
}

void TAssetManager::Forget(const std::string& key, const TAsset* asset) {
    auto it = mAssets.find(key);
    if (it == mAssets.end())
        return;
    std::shared_ptr<TAsset> live = it->second.lock();
    if (!live || live.get() == asset)
        mAssets.erase(it);
}

void TAssetManager::ReleaseAssets() {
    // Hold every live asset first: a Release may make other assets die and forget their keys.
    std::vector<std::shared_ptr<TAsset>> live;
    for (auto it = mAssets.begin(); it != mAssets.end();) {
        if (auto asset = it->second.lock()) {
            live.push_back(std::move(asset));
            ++it;
        } else {
            it = mAssets.erase(it);
        }
    }
    for (auto& asset : live)
        asset->Release();
}

void TAssetManager::RestoreAssets() {
    if (mDisplayWorking && !mDisplayWorking()) {
        Log("RestoreAssets: DX broken");
        return;
    }
    std::vector<std::shared_ptr<TAsset>> live;
    for (auto& [key, weak] : mAssets)
        if (auto asset = weak.lock())
            live.push_back(std::move(asset));
    for (auto& asset : live)
        asset->Restore();
    if (mRedrawAll)
        mRedrawAll();
}

void TAssetManager::SetDisplayHooks(std::function<bool()> displayWorking, std::function<void()> redrawAll) {
    mDisplayWorking = std::move(displayWorking);
    mRedrawAll = std::move(redrawAll);
}

TAssetManager::~TAssetManager() {
    TCurrentInstance<TAssetManager>::Leave(this);
}

TAssetManager& GetAssetManager() {
    // The program's while it has one (not during the first or last steps of a run).
    if (TAssetManager* manager = TCurrentInstance<TAssetManager>::Get())
        return *manager;
    static TAssetManager standalone;
    return standalone;
}
