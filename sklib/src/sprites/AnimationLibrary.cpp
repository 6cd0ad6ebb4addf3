// The animation library's bytes, generated from lua/animation.lua at build time.
#include "sprites/AnimationLibrary.h"

extern const unsigned char kAnimationLibraryData[];
extern const unsigned long kAnimationLibraryDataSize;

std::string_view AnimationLibrarySource() {
    return {reinterpret_cast<const char*>(kAnimationLibraryData), kAnimationLibraryDataSize};
}
