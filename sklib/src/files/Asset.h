// TAsset: the base of every cached asset (textures, sounds, models, compiled scripts).
//
// Class identity: every asset class has a static ClassId (a factory that makes an empty object of the class)
// and answers IsKindOf for its own ClassId and each base's. Check IsKindOf before casting; AssetCast does.
#pragma once

#include <memory>

class TAsset;
using TAssetClassId = std::shared_ptr<TAsset> (*)();

class TAsset : public std::enable_shared_from_this<TAsset> {
public:
    static std::shared_ptr<TAsset> ClassId() { return std::make_shared<TAsset>(); }

    TAsset() = default;
    TAsset(const TAsset&) = delete;
    TAsset& operator=(const TAsset&) = delete;

    virtual const char* ClassName() const { return "TAsset"; }
    virtual bool IsKindOf(TAssetClassId id) const { return id == &TAsset::ClassId; }
    virtual ~TAsset() = default;
    // Drops data bound to the display device (before the display is rebuilt).
    virtual void Release() {}
    // Rebuilds it (after the display works again).
    virtual void Restore() {}
};

// The asset as a T when it is one (IsKindOf T's ClassId), else empty.
template <class T> std::shared_ptr<T> AssetCast(const std::shared_ptr<TAsset>& asset) {
    if (!asset || !asset->IsKindOf(&T::ClassId))
        return nullptr;
    return std::static_pointer_cast<T>(asset);
}
