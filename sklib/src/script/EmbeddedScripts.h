// The engine's Lua libraries that the program carries compiled in, as source text.
#pragma once

#include <string_view>

// The dialog library the window script runs at creation (the chunk "gScreenInit").
std::string_view DialogLibrarySource();
// The particle library ("particles.lua") every particle system runs before its own script.
std::string_view ParticleLibrarySource();
