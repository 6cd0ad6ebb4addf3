// TAssetManager: maps cache keys to live assets without keeping them alive.
//
// Every asset type's static "get" has one shape: build the cache key (the logical name with "\" turned into
// "/", plus a type suffix); Find; on a hit return it; on a miss make the asset under a new shared reference,
// Register it, then load it; when loading fails return empty (the weak entry expires with the object).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

class TAsset;

class TAssetManager {
public:
    TAssetManager() = default;
    // A manager stops being the current one when it goes.
    ~TAssetManager();
    TAssetManager(const TAssetManager&) = delete;
    TAssetManager& operator=(const TAssetManager&) = delete;

    // The live asset under the key, or empty.
    std::shared_ptr<TAsset> Find(const std::string& key) const;
    // Stores a weak reference, replacing any entry of the key.
    void Register(const std::string& key, const std::shared_ptr<TAsset>& asset);
    // Removes the entry.
    void Forget(const std::string& key);
    // Removes the entry only when it is dead or refers to this asset (for destructors: a newer asset cached
    // under the same key stays).
    void Forget(const std::string& key, const TAsset* asset);

    // Before the display is rebuilt: drops dead entries and calls Release on every live asset.
    void ReleaseAssets();
    // After the display works again: Restore on every live asset, then the redraw hook. While the display is
    // still broken it only logs.
    void RestoreAssets();
    // Display hooks, set by the display layer: is the display working, and redraw every window.
    void SetDisplayHooks(std::function<bool()> displayWorking, std::function<void()> redrawAll);

    size_t EntryCount() const { return mAssets.size(); }

private:
    std::map<std::string, std::weak_ptr<TAsset>> mAssets;
    std::function<bool()> mDisplayWorking;
    std::function<void()> mRedrawAll;
};

// The application's asset manager: the current one (the app layer registers the program's with
// TCurrentInstance<TAssetManager>::Enter while it runs), otherwise a process-wide one for tools and tests.
TAssetManager& GetAssetManager();
