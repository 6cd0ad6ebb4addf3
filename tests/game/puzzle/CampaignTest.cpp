// The campaign as shipped: every level in assets/levels.xml loads, its balls stand clear of the play screen's
// panels and of each other, the player gets a description of it, and the auto-player clears it.
#include "config/StringTable.h"
#include "files/XmlNode.h"
#include "game/puzzle/LevelFile.h"
#include "game/puzzle/LevelSettings.h"
#include "tools/autoplay/AutoPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string kSource = SKERRY_SOURCE_DIR;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct TCampaign : testing::Test {
    std::filesystem::path oldFolder = std::filesystem::current_path();
    TXmlNode document;
    const TXmlNode* vexlis = nullptr;
    int levelCount = 0;

    void SetUp() override {
        // Level files are named relative to the game data folder, which the game makes its working folder.
        std::filesystem::current_path(kSource);
        document.ParseText(ReadText(kSource + "/assets/levels.xml"));
        vexlis = document.FindChild("vexlis");
        ASSERT_NE(vexlis, nullptr);
        levelCount = ReadLevelNumber(vexlis->GetChildText("levelcount"));
    }
    void TearDown() override { std::filesystem::current_path(oldFolder); }

    TLevelSettings Settings(int level) {
        TLevelSettings settings;
        std::string fault;
        EXPECT_TRUE(ReadLevelSettings(*vexlis, level, false, settings, fault)) << "level " << level << ": " << fault;
        return settings;
    }
};

} // namespace

TEST_F(TCampaign, EveryCountedLevelHasSettingsAndAPlayableBoard) {
    ASSERT_EQ(levelCount, 12);
    EXPECT_EQ(vexlis->FindChild(std::to_string(levelCount)), nullptr) << "a level beyond levelcount";
    for (int level = 0; level < levelCount; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        TLevelSettings settings = Settings(level);
        TLevelFile file;
        std::string fault;
        ASSERT_EQ(file.Load(settings.fileName, fault), ELevelFileStatus::kOk) << settings.fileName << ": " << fault;
        EXPECT_TRUE(file.CheckPlayable(fault)) << fault;
        // A goal for a colour that is never drawn could not be met.
        for (int colour = 0; colour < TLevelSettings::kColourCount; ++colour) {
            if (settings.goal[colour] > 0) {
                EXPECT_NE(std::find(settings.colours.begin(), settings.colours.end(), colour), settings.colours.end())
                    << "goal for colour " << colour << " that the level never draws";
            }
        }
        EXPECT_LT(settings.timeLimit, TLevelSettings::kNoTimeLimit);
        EXPECT_GT(settings.cash, 0);
        // The rails under the balls are drawn from this very board.
        EXPECT_EQ(settings.pathImage, "board/paths/" + std::filesystem::path(settings.fileName).stem().string());
    }
}

// The panels of the play screen (assets/scripts/game.lua, at their pictures' sizes) that no ball may go under.
TEST_F(TCampaign, BallsStandClearOfThePanelsAndOfEachOther) {
    const TRect panels[] = {
        {20, 20, 220, 72},    // score plate
        {250, 8, 550, 80},    // goal panel
        {12, 110, 60, 510},   // time bar
        {706, 110, 790, 470}, // bonus column
        {280, 548, 520, 592}, // action-point bar
        {540, 552, 780, 592}, // caption plate
    };
    for (int level = 0; level < levelCount; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        TLevelFile file;
        std::string fault;
        ASSERT_EQ(file.Load(Settings(level).fileName, fault), ELevelFileStatus::kOk) << fault;
        for (size_t i = 0; i < file.slots.size(); ++i) {
            TPoint a = file.slots[i];
            TRect ball{a.x, a.y, a.x + 40, a.y + 40};
            EXPECT_TRUE(ball.left >= 0 && ball.top >= 0 && ball.right <= 800 && ball.bottom <= 600)
                << "slot " << i << " leaves the screen";
            for (const TRect& panel : panels)
                EXPECT_FALSE(ball.left < panel.right && panel.left < ball.right && ball.top < panel.bottom &&
                             panel.top < ball.bottom)
                    << "slot " << i << " at (" << a.x << ", " << a.y << ") lies under a panel";
            // The balls are 34 pixels across: two slots closer than that would show overlapping balls.
            for (size_t j = i + 1; j < file.slots.size(); ++j) {
                TPoint b = file.slots[j];
                EXPECT_GE(std::hypot(a.x - b.x, a.y - b.y), 36.0) << "slots " << i << " and " << j << " overlap";
            }
        }
    }
}

TEST_F(TCampaign, EveryLevelHasADescription) {
    TStringTable strings;
    strings.AddStringsFromData(ReadText(kSource + "/assets/strings.xml"));
    for (int level = 0; level < levelCount; ++level) {
        std::string text;
        EXPECT_TRUE(strings.Find("level" + std::to_string(level), text)) << "no text for level " << level;
    }
}

// The auto-player looks one move ahead and never uses a bonus; it clears a level in most of a few games when a
// player can. A board without a shared slot, a goal out of reach or a refused file fails here.
TEST_F(TCampaign, TheAutoPlayerClearsEveryLevel) {
    const std::string list = "::" + kSource + "/assets/levels.xml";
    for (int level = 0; level < levelCount; ++level) {
        int cleared = 0;
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            TAutoPlayer player;
            TAutoPlayResult result = player.Play(list, level, seed, 200);
            ASSERT_FALSE(result.refused) << "level " << level;
            ASSERT_GT(result.slots, 0) << "level " << level << " has an empty board";
            cleared += result.won ? 1 : 0;
        }
        EXPECT_GE(cleared, 2) << "level " << level << " cleared in " << cleared << " of 3 games";
    }
}
