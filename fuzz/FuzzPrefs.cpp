// Fuzz target: the preferences file reader; whatever it keeps must write back and read again to the same bytes.
#include "config/Config.h"
#include "config/Prefs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One store for the run, keyed as the game keys it; its file name names nothing, so nothing is read or saved.
    static TPrefs* prefs = [] {
        SetConfig("encryptionkey", "Tq8w%r!5v,(#kelpz)");
        return new TPrefs(false, "::/nonexistent/skerry-fuzz-prefs.dat");
    }();
    prefs->Deserialize(std::string(reinterpret_cast<const char*>(data), size));
    // Reading is lenient, writing is exact: the pairs kept survive a write and a second read unchanged.
    const std::string first = prefs->Serialize();
    prefs->Deserialize(first);
    if (prefs->Serialize() != first)
        std::abort();
    prefs->GetInt("name", 0, prefs->GetPlayerCount() - 1);
    return 0;
}
