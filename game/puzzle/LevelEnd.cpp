// Booking a won level and the script text that follows it.
#include "game/puzzle/LevelEnd.h"

#include "base/Log.h"
#include "game/GameApp.h"
#include "game/puzzle/LevelResult.h"

// Advances the level before anything else, fills the shared level result, moves money, score and
// action points into the application object, then builds one script string: each trophy dialog in
// a fixed order, the statistics page, then the map or the finish screen.
std::string BookVictory(TGameApp& app, const TLevelEndFacts& facts) {
    const bool last = app.AdvanceLevel();

    LevelResult& result = GetLevelResult();
    result.timeLeft = facts.timeLeft;
    result.totalScore = facts.score;
    // Taken before SetScores below overwrites the stored total: a stored 12000 and a final score
    // of 15500 give a level score of 3500.
    result.levelScore = facts.score - app.GetScores();
    result.levelCash = facts.cash;
    app.AddMoney(facts.cash);
    result.totalCash = app.GetMoney();
    app.SetScores(facts.score);

    Log("Level won with %d ms left: cash %d, score %d", facts.timeLeft, facts.cash, result.levelScore);

    // Read before the points are added, so the 500 trophy appears only on the win that crosses the
    // mark: 480 + 30 shows it, 510 + 30 does not.
    const int apBefore = app.GetActionPoints();
    app.AddActionPoints(facts.levelAp);

    std::string text;
    if (facts.maxCombo >= 3 && !app.GetTrophy(ETrophy::k3Combo)) {
        app.SetTrophy(ETrophy::k3Combo, true);
        text += "DoModal('scripts/trophycombo3.lua');";
    }
    if (facts.maxCombo >= 5 && !app.GetTrophy(ETrophy::k5Combo)) {
        app.SetTrophy(ETrophy::k5Combo, true);
        text += "DoModal('scripts/trophycombo5.lua');";
    }
    // Shown on every such victory, won before or not.
    if (facts.timeLeft <= kPunctualityMs) {
        app.SetTrophy(ETrophy::kPunctuation, true);
        text += "DoModal('scripts/punctuation.lua');";
    }
    if (apBefore < 500 && app.GetActionPoints() >= 500) {
        app.SetTrophy(ETrophy::k500AP, true);
        text += "DoModal('scripts/trophy500ap.lua');";
    }
    if (facts.bonusesUsed >= 15 && !app.GetTrophy(ETrophy::kActiveBonus)) {
        app.SetTrophy(ETrophy::kActiveBonus, true);
        text += "DoModal('scripts/trophyactivebonus.lua');";
    }
    if (facts.hasTrophy10 && !app.GetTrophy(ETrophy::k10))
        text += "DoModal('scripts/trophy10.lua');";
    if (facts.hasTrophy100 && !app.GetTrophy(ETrophy::k100))
        text += "DoModal('scripts/trophy100.lua');";
    // Set after the checks above, so their dialogs show only when the flag was off; facts without
    // the trophy switch the flag back off.
    app.SetTrophy(ETrophy::k10, facts.hasTrophy10);
    app.SetTrophy(ETrophy::k100, facts.hasTrophy100);

    if (last) {
        app.SetTrophy(ETrophy::kCompleted, true);
        app.SetCurLevel(0);
        text += "DoModal('scripts/statistics.lua');SwapToModal('scripts/finish.lua');";
    } else {
        text += "DoModal('scripts/statistics.lua');SwapToModal('scripts/map.lua');";
    }
    return text;
}
