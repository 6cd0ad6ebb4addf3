// The campaign as shipped: every level in assets/levels.xml loads, its balls stand clear of the play screen's
// panels and of each other, the player gets a description of it, and the auto-player clears it.
#include "config/StringTable.h"
#include "files/XmlNode.h"
#include "game/puzzle/BoardLayout.h"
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

// Every ball stands on the screen, clear of the panels of the play screen and of the other balls.
TEST_F(TCampaign, BallsStandClearOfThePanelsAndOfEachOther) {
    for (int level = 0; level < levelCount; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        TLevelFile file;
        std::string fault;
        ASSERT_EQ(file.Load(Settings(level).fileName, fault), ELevelFileStatus::kOk) << fault;
        for (const TLayoutFault& layoutFault : TBoardLayout::Check(file.slots))
            ADD_FAILURE() << layoutFault.Describe();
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
