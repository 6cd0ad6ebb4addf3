// Loading and caching fonts by name, with the fallback chain and the embedded built-in font.
#include "text/FontCache.h"

#include "base/Log.h"
#include "config/Config.h"
#include "text/FontFile.h"
#include "text/VectorFont.h"

#include <vector>

// The font built into the engine, as raw bytes and their count; GetBuiltin copies them into a
// fresh vector for TVectorFont::FromBytes.
extern const unsigned char kBuiltinFontData[];
extern const unsigned long kBuiltinFontDataSize;

namespace {

// Read from the setting on every load, so a change of the setting only reaches fonts loaded
// afterwards; fonts already cached keep how they were made.
bool DescenderFromY() {
    return GetConfigBool("fontdescenderfromy");
}

} // namespace

// The first lookup of a name stores whatever Load returned under that name, even a fallback font,
// so a missing file is searched for and logged only once until Clear.
std::shared_ptr<TVectorFont> TFontCache::Get(const std::string& name) {
    auto found = mFonts.find(name);
    if (found != mFonts.end())
        return found->second;
    std::shared_ptr<TVectorFont> font = Load(name);
    mFonts[name] = font;
    return font;
}

// The setting names a font like any other, so it goes through the same cache and fallback chain,
// with the built-in name as the default.
std::shared_ptr<TVectorFont> TFontCache::GetFallback() {
    return Get(GetConfig("fontfallback", kBuiltinName));
}

// Makes the font for a name that is not cached yet, walking the fallback chain.
std::shared_ptr<TVectorFont> TFontCache::Load(const std::string& name) {
    if (name == kBuiltinName)
        return GetBuiltin();
    std::vector<uint8_t> bytes;
    if (ReadFontFile(name, bytes))
        return TVectorFont::FromBytes(std::move(bytes), name, DescenderFromY());
    Log("Font not found: %s", name.c_str());
    // A missing file falls back through Get, which caches the default file under its own name as
    // well; when the default file is missing too, the chain ends at the built-in font, so this
    // recursion goes one level deep at most.
    if (name != kDefaultFile)
        return Get(kDefaultFile);
    return GetBuiltin();
}

// Cached under kBuiltinName like any other font, so the embedded bytes are parsed at most once
// until Clear.
std::shared_ptr<TVectorFont> TFontCache::GetBuiltin() {
    auto found = mFonts.find(kBuiltinName);
    if (found != mFonts.end())
        return found->second;
    std::vector<uint8_t> bytes(kBuiltinFontData, kBuiltinFontData + kBuiltinFontDataSize);
    std::shared_ptr<TVectorFont> font = TVectorFont::FromBytes(std::move(bytes), kBuiltinName, DescenderFromY());
    mFonts[kBuiltinName] = font;
    return font;
}

TFontCache& GetFontCache() {
    static TFontCache cache;
    return cache;
}

std::shared_ptr<TVectorFont> GetFont(const std::string& name) {
    return GetFontCache().Get(name);
}
