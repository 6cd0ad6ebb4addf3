// TGameAppProgress: the puzzle's view of the player's progress, answered by the application object (level 0, a
// score of 0 and nothing kept while there is none).
#pragma once

#include "game/puzzle/PuzzleProgress.h"

class TGameAppProgress : public TPuzzleProgress {
public:
    int GetCurLevel() override;
    void SetLevelCount(int count) override;
    int GetScores() override;
};
