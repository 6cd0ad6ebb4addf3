// The carried Lua libraries: byte arrays generated from the .lua files at build time.
#include "script/EmbeddedScripts.h"

extern const unsigned char kDialogLibraryData[];
extern const unsigned long kDialogLibraryDataSize;
extern const unsigned char kParticleLibraryData[];
extern const unsigned long kParticleLibraryDataSize;

// The dialog library's text, exactly as in its source file.
std::string_view DialogLibrarySource() {
    return {reinterpret_cast<const char*>(kDialogLibraryData), kDialogLibraryDataSize};
}

// The particle library's text, exactly as in its source file.
std::string_view ParticleLibrarySource() {
    return {reinterpret_cast<const char*>(kParticleLibraryData), kParticleLibraryDataSize};
}
