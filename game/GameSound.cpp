// The game's sound effects go to the sound manager once it plays sounds; the name is kept for tests.
#include "game/GameSound.h"

namespace {
std::string gLastSound;
} // namespace

void PlayGameSound(const std::string& name) {
    gLastSound = name;
}

const std::string& LastGameSound() {
    return gLastSound;
}
