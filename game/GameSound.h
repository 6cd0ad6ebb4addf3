// Playing the game's sound effects by asset name ("audio/sfx/x.ogg?group=1000"). Until the sound manager
// can play sounds the request is only recorded; tests read the last one.
#pragma once

#include <string>

void PlayGameSound(const std::string& name);
const std::string& LastGameSound();
