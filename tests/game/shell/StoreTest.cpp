// The bonus store on the headless platform: the grade display when it opens, purchases stored from the
// script's gMoney, description texts, the throttled chime, and the shipped store script's price checks.
#include "game/shell/Store.h"

#include "game/GameApp.h"
#include "sound/Sound.h"
#include "support/ShellFixture.h"

#include <array>

namespace {

constexpr std::array<EStoreBonus, 5> kAll = {EStoreBonus::kBomb, EStoreBonus::kDelimeter, EStoreBonus::kColorReleaser,
                                             EStoreBonus::kPaint, EStoreBonus::kMatch2};
const char* const kIds[] = {"bomb", "delimeter", "colorreleaser", "paint", "match2"};
const char* const kTables[] = {"Bomb", "Delimeter", "ColorReleaser", "Paint", "Match2"};
const char* const kDescriptions[] = {"bomb_description_", "delim_description_", "color_description_",
                                     "paint_description_", "match2_description_"};

// Every window the store looks at, built by a loop; the price tables of all bonuses but Match2 (the store must
// let a missing one be).
constexpr char kStoreDialog[] = R"(
    for _, t in ipairs({ 'Bomb', 'Delimeter', 'ColorReleaser', 'Paint' }) do
        for g = 1, 3 do _G[t .. '_' .. g] = { price = 100 * g, bought = 'unset' } end
    end
    local children = {}
    for _, id in ipairs({ 'bomb', 'delimeter', 'colorreleaser', 'paint', 'match2' }) do
        local entry = { name = 'bonus_' .. id, x = 0, y = 0, w = 10, h = 10 }
        for g = 0, 3 do table.insert(entry, Window { name = 'icon_' .. id .. '_' .. g, x = 0, y = 0, w = 4, h = 4 }) end
        table.insert(entry, Text { name = 'descr_' .. id, label = '#', x = 0, y = 0, w = 100, h = 20 })
        table.insert(entry, Button { name = 'btnbuy_' .. id, x = 0, y = 0, w = 20, h = 20 })
        table.insert(children, Window(entry))
    end
    children.name = 'store'; children.x = 0; children.y = 0; children.w = 800; children.h = 600
    MakeDialog { BonusStore(children) })";

class TStoreTest : public TShellFixture {
public:
    void SetUp() override {
        TShellFixture::SetUp();
        script->RegisterWindowType("BonusStore", &TStore::Create);
    }
    void SetGrades(const std::array<int, 5>& grades) {
        for (size_t i = 0; i < kAll.size(); ++i)
            app->SetGrade(kAll[i], grades[i]);
    }
    TStore* Store() { return FindAs<TStore>("store"); }
    // A click on a button; its command runs as the screen's waiting script would run it.
    void Press(const std::string& button) {
        Click(At(Find(button), 20, 20));
        Run("while table.getn(gCommandQueue) > 0 do table.remove(gCommandQueue)() end");
    }
};

} // namespace

TEST_F(TStoreTest, OpeningShowsTheGradesOfThePlayer) {
    struct TCase {
        std::array<int, 5> grades; // bomb, delimeter, colour releaser, paint, match2
    };
    const TCase cases[] = {
        {{0, 0, 0, 0, 0}}, // A new player sees the bomb alone
        {{1, 0, 0, 0, 0}}, // One bomb grade unlocks the delimeter
        {{3, 2, 1, 0, 0}},
        {{3, 3, 3, 3, 3}},
    };
    for (const TCase& c : cases) {
        SetGrades(c.grades);
        ASSERT_TRUE(Run(kStoreDialog));
        ASSERT_NE(Store(), nullptr);
        // Showing an entry leaves it visible and nothing else: an extra flag goes.
        for (size_t b = 1; b < kAll.size(); ++b)
            Find(std::string("bonus_") + kIds[b])->AddFlagsQuiet(kWindowStatic);
        Store()->ShowGrades();
        for (size_t b = 0; b < kAll.size(); ++b) {
            const std::string id = kIds[b];
            const int grade = c.grades[b];
            SCOPED_TRACE(id + " at grade " + std::to_string(grade));
            if (b > 0) {
                // Shown when the bonus before it was bought once: visible and nothing else; hidden: no flags.
                const int expected = c.grades[b - 1] >= 1 ? kWindowEnabled : 0;
                EXPECT_EQ(Find("bonus_" + id)->GetFlags(), expected);
            }
            for (int i = 0; i <= 3; ++i)
                EXPECT_EQ(Visible("icon_" + id + "_" + std::to_string(i)), i == grade) << "icon " << i;
            if (b < 4)
                for (int i = 1; i <= 3; ++i) {
                    Run(std::string("gFlag = tostring(") + kTables[b] + "_" + std::to_string(i) + ".bought)");
                    EXPECT_EQ(Global("gFlag"), i <= grade ? "true" : "false") << "bought flag " << i;
                }
            if (grade >= 3) {
                EXPECT_EQ(Text("descr_" + id), Label("bonus_max"));
                EXPECT_FALSE(Visible("btnbuy_" + id));
            } else {
                EXPECT_EQ(Text("descr_" + id), Label(kDescriptions[b] + std::to_string(grade + 1)));
                EXPECT_TRUE(Visible("btnbuy_" + id));
            }
        }
        Run("ClearModalChildren()");
    }
    // The entry windows are never shown for the bomb and no script error came from the missing Match2 tables.
    EXPECT_EQ(Log().find("rror"), std::string::npos) << Log();
}

TEST_F(TStoreTest, BuyBonusStoresTheScriptsMoneyAndTheGrade) {
    struct TCase {
        const char* money; // gMoney as the script left it
        const char* name;
        int expectedMoney;
        std::array<int, 5> expectedGrades;
    };
    const TCase cases[] = {
        {"250", "bomb", 250, {1, 0, 0, 0, 0}},
        {"99.9", "match2", 99, {1, 0, 0, 0, 1}},      // Truncated
        {"'70'", "paint", 70, {1, 0, 0, 1, 1}},       // A number in a string is a number to the script
        {"40", "Bomb", 40, {1, 0, 0, 1, 1}},          // Names are exact: money stored, no grade
        {"30", "colorreleaser", 30, {1, 0, 1, 1, 1}}, // Each name reaches its own grade
        {"20", "delimeter", 20, {1, 1, 1, 1, 1}},
        {"nil", "bomb", 20, {2, 1, 1, 1, 1}},                        // No money in the script: the saved money stays
        {"1e300", "nothing", TGameApp::kMaxAmount, {2, 1, 1, 1, 1}}, // Held to the most money there is
    };
    ASSERT_TRUE(Run(kStoreDialog));
    app->SetMoney(500);
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.money) + " " + c.name);
        ASSERT_TRUE(Run(std::string("gMoney = ") + c.money + "; BuyBonus('" + c.name + "')"));
        EXPECT_EQ(app->GetMoney(), c.expectedMoney);
        for (size_t b = 0; b < kAll.size(); ++b)
            EXPECT_EQ(app->GetGrade(kAll[b]), c.expectedGrades[b]) << kIds[b];
        platform.Advance(1000);
    }
    EXPECT_NE(Log().find("gMoney is not a number"), std::string::npos);
}

TEST_F(TStoreTest, PurchasesWithinHalfASecondChimeOnce) {
    ASSERT_TRUE(Run(kStoreDialog));
    std::shared_ptr<TSound> chime = Store()->GetBuySound().GetSound();
    ASSERT_NE(chime, nullptr) << "the purchase sound " << TStore::kBuySound << " did not load";
    EXPECT_EQ(chime->Group(), TGameApp::kEffectsGroup);
    Run("gMoney = 10; BuyBonus('bomb')");
    EXPECT_EQ(sound->StreamCount(), 1u);
    platform.Advance(500);
    Run("BuyBonus('bomb')");
    EXPECT_EQ(sound->StreamCount(), 1u);
    platform.Advance(1);
    Run("BuyBonus('bomb')");
    EXPECT_EQ(sound->StreamCount(), 2u);
    EXPECT_EQ(app->GetGrade(EStoreBonus::kBomb), 3); // Every purchase was stored
}

TEST_F(TStoreTest, ThrottleCountsFromTheLastPlayCarriedOut) {
    int64_t now = 0;
    SThrottledSound throttle([&now] { return now; });
    struct TStep {
        int64_t at;
        bool plays;
    };
    const TStep steps[] = {{1000, true}, {1300, false}, {1500, false}, {1501, true}, {1900, false}, {2002, true}};
    for (const TStep& step : steps) {
        now = step.at;
        EXPECT_EQ(throttle.Play(), step.plays) << "at " << step.at;
    }
}

TEST_F(TStoreTest, SetTextShowsALabelsTextOrTheLabelItself) {
    ASSERT_TRUE(Run(kStoreDialog + std::string(R"( MakeDialog { Bitmap { name = 'picture', x = 0, y = 0 } } )")));
    Run("SetText('descr_bomb', 'store_title')");
    EXPECT_EQ(Text("descr_bomb"), Label("store_title"));
    Run("SetText('descr_bomb', 'no_such_label')");
    EXPECT_EQ(Text("descr_bomb"), "no_such_label");
    // A window that is missing or shows no text is left alone.
    EXPECT_TRUE(
        Run("SetText('nowhere', 'store_title'); SetText('picture', 'store_title'); SetText('btnbuy_bomb', 'x')"));
    EXPECT_EQ(Text("descr_bomb"), "no_such_label");
}

// The shipped store: a buy button is live only for what the money reaches; buying takes the price off,
// saves money and grade, and unlocks the next bonus; the top grade cannot be bought again.
TEST_F(TStoreTest, TheShippedStoreSellsOnlyWhatThePlayerCanAfford) {
    // One coin short of the first bomb grade: no live button; the price itself: a live one.
    ASSERT_TRUE(Run("gMoney = 0; ReadFile('scripts/store.lua'); gPrice = Bomb_1.price"));
    const int price = std::stoi(Global("gPrice"));
    for (int money : {price - 1, price}) {
        Run("ClearModalChildren()");
        ASSERT_TRUE(Run("gMoney = " + std::to_string(money) + "; ReadFile('scripts/store.lua')"));
        EXPECT_EQ(Visible("btnbuy_bomb"), money >= price) << money;
        EXPECT_FALSE(Visible("bonus_delimeter"));
    }
    Run("ClearModalChildren()");

    app->SetMoney(5000);
    ASSERT_TRUE(Run("gMoney = 5000; ReadFile('scripts/store.lua')"));
    ASSERT_TRUE(Visible("btnbuy_bomb"));
    int expected = 5000;
    for (int grade = 1; grade <= 3; ++grade) {
        Run("gPrice = Bomb_" + std::to_string(grade) + ".price");
        expected -= std::stoi(Global("gPrice"));
        Press("btnbuy_bomb");
        EXPECT_EQ(app->GetGrade(EStoreBonus::kBomb), grade);
        EXPECT_EQ(app->GetMoney(), expected);
        EXPECT_EQ(Global("gMoney"), std::to_string(expected));
    }
    EXPECT_TRUE(Visible("bonus_delimeter"));
    EXPECT_FALSE(Visible("btnbuy_bomb"));
    EXPECT_EQ(Text("descr_bomb"), Label("bonus_max"));
    EXPECT_TRUE(Visible("icon_bomb_3"));
    EXPECT_FALSE(Visible("icon_bomb_0"));
    // A click where the buy button was buys nothing more.
    Press("btnoff_bomb");
    EXPECT_EQ(app->GetGrade(EStoreBonus::kBomb), 3);
    EXPECT_EQ(app->GetMoney(), expected);
    EXPECT_EQ(Log().find("rror"), std::string::npos) << Log();
}
