// The live textures by cache key, held weakly: a texture lives while anyone holds it. Also the list the
// display walks to drop and rebuild display data when it is re-created.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class TTexture;

class TTextureCache {
public:
    static TTextureCache& Get();

    std::shared_ptr<TTexture> Find(const std::string& key);
    void Insert(const std::string& key, const std::shared_ptr<TTexture>& texture);
    void Remove(const std::string& key);
    // Every live texture.
    std::vector<std::shared_ptr<TTexture>> Live();
    // Drops the display data of every live texture, then rebuilds it.
    void ReleaseAll();
    void RestoreAll();

private:
    std::map<std::string, std::weak_ptr<TTexture>> mEntries;
};
