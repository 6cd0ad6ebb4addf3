// The text form of a level file: one "slot X Y" line per slot (in index order) and one "link K I I I ..." line
// per non-empty link; "#" starts a comment.
#pragma once

#include "game/puzzle/LevelFile.h"

#include <string>

// False with the fault (and its line number) when a line cannot be read.
bool ParseLevelText(const std::string& text, TLevelFile& file, std::string& fault);
std::string LevelToText(const TLevelFile& file);
