// The trophies a won level books, each at the edge of its threshold: one step short of it and on it.
#include "game/puzzle/LevelEnd.h"
#include "config/Config.h"
#include "game/GameApp.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Each test gets its own temporary folder for the preferences file and an app with six levels and
// one user.
struct TLevelEndTest : testing::Test {
    testsupport::TTempFolder temp;
    std::unique_ptr<TGameApp> app;

    void SetUp() override {
        // Without an encryption key the players' store lives in memory only.
        app = std::make_unique<TGameApp>(nullptr, "::" + temp.File("prefs.dat"));
        app->SetLevelCount(6);
        app->CreateNewUser("Ann");
    }
    // A fresh player on level 0 with these action points, booking a level won with these facts.
    std::string Book(const TLevelEndFacts& facts, int actionPointsBefore = 0) {
        // Deleting user 0 and creating a new one before every booking resets trophies and action
        // points, so an earlier case that won a trophy cannot hide the next case's result.
        app->DeleteUser(0);
        app->CreateNewUser("Bo");
        // Setting the points before booking lets a case start just under or on 500 and show
        // whether the level's own points are what cross the line.
        app->SetActionPoints(actionPointsBefore);
        return BookVictory(*app, facts);
    }
    static bool Shows(const std::string& text, const std::string& script) {
        return text.find("DoModal('scripts/" + script + ".lua');") != std::string::npos;
    }
};

} // namespace

TEST_F(TLevelEndTest, EachTrophyIsWonOnItsThresholdAndNotOneShort) {
    struct TCase {
        const char* what;
        TLevelEndFacts facts;
        int actionPointsBefore;
        const char* script; // the trophy's dialog
        ETrophy trophy;
        bool won;
    };
    // Each trophy gets a pair of cases, one step short of its threshold and one on it. Every case
    // outside the last pair leaves 60000 ms, well above the 5000 ms edge, so only that pair
    // decides the punctuation trophy. The action-point cases also count earlier points: 499 before
    // plus 1 earned reaches 500 and wins, while 500 before plus 10 does not win again.
    const TCase cases[] = {
        {"combo of 2", {.timeLeft = 60000, .maxCombo = 2}, 0, "trophycombo3", ETrophy::k3Combo, false},
        {"combo of 3", {.timeLeft = 60000, .maxCombo = 3}, 0, "trophycombo3", ETrophy::k3Combo, true},
        {"combo of 4", {.timeLeft = 60000, .maxCombo = 4}, 0, "trophycombo5", ETrophy::k5Combo, false},
        {"combo of 5", {.timeLeft = 60000, .maxCombo = 5}, 0, "trophycombo5", ETrophy::k5Combo, true},
        {"499 action points", {.timeLeft = 60000, .levelAp = 499}, 0, "trophy500ap", ETrophy::k500AP, false},
        {"500 action points", {.timeLeft = 60000, .levelAp = 500}, 0, "trophy500ap", ETrophy::k500AP, true},
        {"the 500th point in this level", {.timeLeft = 60000, .levelAp = 1}, 499, "trophy500ap", ETrophy::k500AP, true},
        {"500 reached before", {.timeLeft = 60000, .levelAp = 10}, 500, "trophy500ap", ETrophy::k500AP, false},
        {"14 bonuses", {.timeLeft = 60000, .bonusesUsed = 14}, 0, "trophyactivebonus", ETrophy::kActiveBonus, false},
        {"15 bonuses", {.timeLeft = 60000, .bonusesUsed = 15}, 0, "trophyactivebonus", ETrophy::kActiveBonus, true},
        {"5.02 s left", {.timeLeft = 5020}, 0, "punctuation", ETrophy::kPunctuation, false},
        {"5 s left", {.timeLeft = 5000}, 0, "punctuation", ETrophy::kPunctuation, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = Book(c.facts, c.actionPointsBefore);
        // The dialog and the stored trophy must agree; the booked text is printed when they don't.
        EXPECT_EQ(Shows(text, c.script), c.won) << text;
        EXPECT_EQ(app->GetTrophy(c.trophy), c.won);
        // Booking always adds the level's points to what the player had, for example 499 + 1 =
        // 500.
        EXPECT_EQ(app->GetActionPoints(), c.actionPointsBefore + c.facts.levelAp);
    }
}
