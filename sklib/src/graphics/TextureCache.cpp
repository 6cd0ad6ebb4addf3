// Weak map of cache keys to textures.
#include "graphics/TextureCache.h"

#include "graphics/Texture.h"

// One cache shared by every caller, made on first use.
TTextureCache& TTextureCache::Get() {
    static TTextureCache cache;
    return cache;
}

std::shared_ptr<TTexture> TTextureCache::Find(const std::string& key) {
    auto it = mEntries.find(key);
    if (it == mEntries.end())
        return nullptr;
    // An expired entry is erased when it is found, and the answer is null.
    auto texture = it->second.lock();
    if (!texture)
        mEntries.erase(it);
    return texture;
}

void TTextureCache::Insert(const std::string& key, const std::shared_ptr<TTexture>& texture) {
    // Only a weak reference is kept, so the cache never keeps a texture alive; an existing key is
    // overwritten.
    mEntries[key] = texture;
}

void TTextureCache::Remove(const std::string& key) {
    mEntries.erase(key);
}

std::vector<std::shared_ptr<TTexture>> TTextureCache::Live() {
    std::vector<std::shared_ptr<TTexture>> live;
    // Prunes expired entries while collecting strong references to the rest.
    for (auto it = mEntries.begin(); it != mEntries.end();) {
        if (auto texture = it->second.lock()) {
            live.push_back(std::move(texture));
            ++it;
        } else {
            it = mEntries.erase(it);
        }
    }
    return live;
}

void TTextureCache::ReleaseAll() {
    // The vector from Live holds each texture, so none can die during the loop.
    for (auto& texture : Live())
        texture->Release();
}

void TTextureCache::RestoreAll() {
    for (auto& texture : Live())
        texture->Restore();
}
