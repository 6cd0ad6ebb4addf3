// The booking of a won level: the next level, the level result, money, score and action points through the
// application object, the trophies, and the one script text that shows the trophy dialogs, the statistics page
// and then the map (or the finish screen after the last level).
#pragma once

#include <string>

class TGameApp;

struct TLevelEndFacts {
    int timeLeft = 0; // ms
    int score = 0;
    int cash = 0;
    int levelAp = 0;
    int maxCombo = 0;
    int bonusesUsed = 0;
    bool hasTrophy10 = false;
    bool hasTrophy100 = false;
};

// Won with this much time left or less: the punctuality dialog.
constexpr int kPunctualityMs = 5000;

// Books the victory and answers the script text to run. The text is made of fixed names only.
std::string BookVictory(TGameApp& app, const TLevelEndFacts& facts);
