// The game's one level result record.
#include "game/puzzle/LevelResult.h"

LevelResult& GetLevelResult() {
    static LevelResult result;
    return result;
}
