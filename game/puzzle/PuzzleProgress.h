// TPuzzleProgress: what the puzzle reads and writes of the player's progress (the current level, the number of
// levels, the stored score). The game's application object answers it; tools and tests may install their own.
// Without either the puzzle plays level 0 from a score of 0 and keeps nothing.
#pragma once

class TPuzzleProgress {
public:
    virtual ~TPuzzleProgress() = default;
    virtual int GetCurLevel() = 0;
    virtual void SetLevelCount(int count) = 0;
    virtual int GetScores() = 0;
};

// The installed progress, else the application object's.
TPuzzleProgress& GetPuzzleProgress();
// Installs a progress (null puts the stand-in back); the caller keeps it alive while it is installed.
void SetPuzzleProgress(TPuzzleProgress* progress);
