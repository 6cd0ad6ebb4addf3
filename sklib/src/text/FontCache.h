// The font cache: fonts by name for the whole run, with the fallback chain file → "fonts/default.mvec" →
// the font built into the engine ("__DEFAULT").
#pragma once

#include <map>
#include <memory>
#include <string>

class TVectorFont;

class TFontCache {
public:
    static constexpr const char* kBuiltinName = "__DEFAULT";
    static constexpr const char* kDefaultFile = "fonts/default.mvec";

    // The font of that name, loaded on first use; never empty (the built-in font is the last fallback).
    std::shared_ptr<TVectorFont> Get(const std::string& name);
    // The font a face falls back to for characters it lacks (setting "fontfallback", default the built-in).
    std::shared_ptr<TVectorFont> GetFallback();
    void Clear() { mFonts.clear(); }

private:
    std::shared_ptr<TVectorFont> Load(const std::string& name);
    std::shared_ptr<TVectorFont> GetBuiltin();

    std::map<std::string, std::shared_ptr<TVectorFont>> mFonts;
};

// The process-wide cache, living for the whole run.
TFontCache& GetFontCache();
// Shorthand for GetFontCache().Get(name).
std::shared_ptr<TVectorFont> GetFont(const std::string& name);
