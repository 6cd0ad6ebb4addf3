// The carried Lua libraries: byte arrays generated from the .lua files at build time.
#include "core/script/EmbeddedScripts.h"

extern const unsigned char kDialogLibraryData[];
extern const unsigned long kDialogLibraryDataSize;

// The dialog library's text, exactly as in its source file.
std::string_view DialogLibrarySource() {
    return {reinterpret_cast<const char*>(kDialogLibraryData), kDialogLibraryDataSize};
}
