// The pictures of the shipped demo movie, drawn here: a dusk sky, a ring of six coloured balls turning and a
// ball rising through it, with room at the top and bottom for the movie's texts.
#pragma once

#include <cstdint>
#include <vector>

// Picture `index` of `count`, width × height ARGB words.
std::vector<uint32_t> DrawDemoFrame(int index, int count, int width, int height);
