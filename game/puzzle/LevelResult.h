// LevelResult: the outcome of the last level won, filled by the screen that ended it and shown by the
// statistics page.
#pragma once

struct LevelResult {
    int timeLeft = 0; // ms
    int levelScore = 0;
    int totalScore = 0;
    int levelCash = 0;
    int totalCash = 0;
};

// The game's one record.
LevelResult& GetLevelResult();
