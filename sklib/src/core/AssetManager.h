// The asset manager: maps cache keys to live assets without keeping them alive.
#pragma once

class TAssetManager {
public:
    TAssetManager() = default;
    TAssetManager(const TAssetManager&) = delete;
    TAssetManager& operator=(const TAssetManager&) = delete;
};
