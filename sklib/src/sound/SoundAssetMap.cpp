// TAssetMap::GetSound: the typed sound lookup of asset maps, made here where TSound is known.
#include "files/AssetMap.h"
#include "sound/Sound.h"

std::shared_ptr<TSound> TAssetMap::GetSound(const std::string& name) {
    return Get<TSound>(name, "Sound");
}
