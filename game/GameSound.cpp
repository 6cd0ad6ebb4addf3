// The game's sound effects by asset name, played through the sound manager; the last name is kept for tests.
#include "game/GameSound.h"

#include "sound/Sound.h"
#include "sound/SoundManager.h"

namespace {
std::string gLastSound;
} // namespace

void PlayGameSound(const std::string& name) {
    gLastSound = name;
    if (auto sound = TSoundManager::GetSound(name))
        sound->Play();
}

const std::string& LastGameSound() {
    return gLastSound;
}
