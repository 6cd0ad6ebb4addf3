// The animation library the program carries: Lua source compiled in as a byte array.
#pragma once

#include <string_view>

// The library's text, exactly as in its source file.
std::string_view AnimationLibrarySource();
