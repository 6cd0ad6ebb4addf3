// Playing the game's sound effects by asset name ("audio/sfx/x.ogg?group=1000") through the sound manager
// (nothing is heard without one); tests read the last name asked for.
#pragma once

#include <string>

void PlayGameSound(const std::string& name);
const std::string& LastGameSound();
