// Compiling script files into dumped chunks and caching them in the asset manager.
#include "script/ScriptCode.h"

#include "base/TextCase.h"

#include "files/AssetManager.h"
#include "files/File.h"

#include <lua.hpp>

#include <cctype>
#include <vector>

namespace {

int gCompileCount = 0;

// The cache holds assets weakly; compiled chunks are kept for the whole run.
std::vector<std::shared_ptr<TScriptCode>>& KeptChunks() {
    static std::vector<std::shared_ptr<TScriptCode>> kept;
    return kept;
}

int Writer(lua_State*, const void* data, size_t size, void* buffer) {
    static_cast<std::string*>(buffer)->append(static_cast<const char*>(data), size);
    return 0;
}

} // namespace

int TScriptCode::CompileCount() {
    return gCompileCount;
}

std::shared_ptr<TScriptCode> TScriptCode::Get(const std::string& file, std::string& error) {
    std::string key = file;
    // Names are case-insensitive and take either slash.
    for (char& c : key)
        c = c == '\\' ? '/' : ToLowerAscii(c);
    key += ":lua";
    TAssetManager& assets = GetAssetManager();
    if (auto cached = AssetCast<TScriptCode>(assets.Find(key)))
        return cached;

    std::string source;
    if (!ReadWholeFile(file, kFileReadBinary, source)) {
        error = "cannot open " + file;
        return nullptr;
    }
    // A temporary state compiles the text; only the dumped chunk is kept.
    lua_State* L = luaL_newstate();
    if (!L) {
        error = "out of memory compiling " + file;
        return nullptr;
    }
    std::shared_ptr<TScriptCode> code;
    ++gCompileCount;
    if (luaL_loadbuffer(L, source.data(), source.size(), ("@" + file).c_str()) != 0) {
        error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "compile error in " + file;
    } else {
        code = std::make_shared<TScriptCode>();
        lua_dump(L, Writer, &code->mChunk);
        assets.Register(key, code);
        KeptChunks().push_back(code);
    }
    lua_close(L);
    return code;
}
