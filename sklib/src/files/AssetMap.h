// TAssetMap: a named group that keeps a set of assets alive (a window's typing sounds, a screen's pictures).
//
// AddAsset(name) tries the asset types in rank order, keeping the first that loads: textures (rank 0), models
// (rank 1, built in), sounds (rank 2). Textures and sounds plug in with RegisterLoader when their subsystem
// starts; a typed lookup such as a sound getter is Get<TSound>(name, "Sound").
#pragma once

#include "files/Asset.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class TSound;

class TAssetMap {
public:
    using TLoader = std::function<std::shared_ptr<TAsset>(const std::string& name)>;
    static constexpr int kTextureRank = 0;
    static constexpr int kModelRank = 1;
    static constexpr int kSoundRank = 2;

    // Adds (or replaces) the loader of one rank.
    static void RegisterLoader(int rank, TLoader loader);

    // Stores the given asset under the name ("\" turned into "/").
    void AddAsset(const std::string& name, std::shared_ptr<TAsset> asset);
    // Loads the name with the first asset type that can; false (nothing stored) when none can.
    bool AddAsset(const std::string& name);
    // Loads every name of a null-terminated list.
    void AddAssets(const char* const* names);
    // The stored asset of the name, or empty.
    std::shared_ptr<TAsset> Find(const std::string& name) const;
    // The stored asset of the name when it is of the class; when absent and loading on demand, AddAsset first.
    // Logs "<kind> asset not found: <name>" and answers empty when there is none.
    std::shared_ptr<TAsset> GetOfClass(const std::string& name, TAssetClassId id, const char* kind);
    template <class T> std::shared_ptr<T> Get(const std::string& name, const char* kind) {
        return std::static_pointer_cast<T>(GetOfClass(name, &T::ClassId, kind));
    }

    // The stored sound of the name ("Sound asset not found: %s" when there is none); made by the sound library.
    std::shared_ptr<TSound> GetSound(const std::string& name);

    void SetLoadOnDemand(bool on) { mLoadOnDemand = on; }
    bool LoadOnDemand() const { return mLoadOnDemand; }
    size_t Size() const { return mAssets.size(); }

private:
    std::map<std::string, std::shared_ptr<TAsset>> mAssets;
    bool mLoadOnDemand = false;
};
