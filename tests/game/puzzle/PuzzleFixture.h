// A game window on the headless platform playing a fixture level, with helpers to press, drag and release the
// mouse through the window manager and to run the 20 ms tick by hand.
#pragma once

#include "base/Log.h"
#include "bindings/WindowScript.h"
#include "game/puzzle/Ball.h"
#include "game/puzzle/Game.h"
#include "game/puzzle/PuzzleProgress.h"
#include "support/HeadlessPlatform.h"
#include "window/MapStyleSource.h"
#include "window/ModalWindow.h"
#include "window/WindowStyle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Plays the level it is told to.
class TFixtureProgress : public TPuzzleProgress {
public:
    int level = 0;
    int levelCount = -1;
    int GetCurLevel() override { return level; }
    void SetLevelCount(int count) override { levelCount = count; }
    int GetScores() override { return 0; }
};

struct TPuzzleFixture : testing::Test {
    THeadlessPlatform platform;
    std::shared_ptr<TWindowScript> script;
    TFixtureProgress progress;
    TGame* game = nullptr;
    std::vector<std::string> effects;
    std::filesystem::path oldFolder = std::filesystem::current_path();
    std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("skerry_puzzle_" + std::to_string(::getpid()));
    std::string logPath = (scratch / "log.txt").string();

    void SetUp() override {
        std::filesystem::create_directories(scratch);
        logfile::OpenFile(logPath);
        script = std::make_shared<TWindowScript>(platform.Manager());
        platform.Manager().SetScriptBindings(script->MakeBindings());
        platform.Manager().PushModal(static_cast<TModalWindow*>(TModalWindow::Create()));
        SetPuzzleProgress(&progress);
        // Level files are named relative to the working folder.
        std::filesystem::current_path(std::string(SKERRY_TEST_FIXTURES) + "/levels");
    }
    void TearDown() override {
        std::filesystem::current_path(oldFolder);
        SetPuzzleProgress(nullptr);
        logfile::Close();
        std::filesystem::remove_all(scratch);
    }

    // Builds the game window on the top layer for a fixture level, with fixed random seeds.
    TGame* Load(int level, const std::string& levelList = FixtureList(), bool editor = false) {
        progress.level = level;
        game = new TGame();
        // A level list outside the asset folder is named by its path after "::".
        game->SetLevelList(levelList.starts_with("/") ? "::" + levelList : levelList);
        game->SetSeeds(7, 11);
        game->SetEffectListener([this](const std::string& line) { effects.push_back(line); });
        platform.Manager().GetTopModal()->AddChild(game, true);
        TMapStyleSource source{{"name", "game"}, {"x", 0}, {"y", 0}, {"w", 800}, {"h", 600}, {"editormode", editor}};
        game->Init(TWindowStyle(source));
        return game;
    }
    static std::string FixtureList() { return std::string(SKERRY_TEST_FIXTURES) + "/levels/levels.xml"; }
    TPuzzleRules& Rules() { return game->GetRules(); }
    TBoard& Board() { return game->GetBoard(); }
    TLink& Link(int k) { return game->GetBoard().GetLink(k); }

    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i)
            game->OnAnimate();
    }
    // Ticks until the board is idle (at most `limit` ticks); false when it never gets there.
    bool TickUntilIdle(int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (Rules().GetState() == kStateIdle && !Rules().IsSettleRequested() && !Rules().IsRecheckSet())
                return true;
            Tick();
        }
        return false;
    }
    // Mouse through the window manager, in screen coordinates.
    void Press(TPoint p) {
        platform.Send(kEventMouseMove, p.x, p.y);
        platform.Send(kEventLeftDown, p.x, p.y);
    }
    void MoveTo(TPoint p) { platform.Send(kEventMouseMove, p.x, p.y); }
    void Release(TPoint p) { platform.Send(kEventLeftUp, p.x, p.y); }

    // The ball on a link's slot i.
    SBall* BallOnSlot(int k, int i) { return Board().ShownBallOn(Link(k).slots[i]); }
    // The centre of slot i of link k (where a press grabs its ball).
    TPoint SlotCentre(int k, int i) {
        TPoint s = Link(k).slots[i];
        return TPoint{s.x + SBall::kBallSize / 2, s.y + SBall::kBallSize / 2};
    }
    // Gives the balls on a link's distinct slots these kinds, in slot order.
    void Paint(int k, const std::vector<int>& kinds) {
        for (size_t i = 0; i < kinds.size(); ++i)
            BallOnSlot(k, static_cast<int>(i))->SetKind(kinds[i]);
    }
    // Every shown ball stands exactly on a slot of some link.
    bool AllBallsOnSlots() {
        for (SBall* ball : Board().Balls()) {
            if (!ball->IsShown())
                continue;
            bool on = false;
            for (const TLink& link : Board().Links())
                for (TPoint s : link.slots)
                    on = on || s == ball->GetCorner();
            if (!on)
                return false;
        }
        return true;
    }
    int Count(const std::string& line) { return static_cast<int>(std::count(effects.begin(), effects.end(), line)); }
    std::string LogText() {
        std::ifstream in(logPath);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Writes a file into the scratch folder and answers its path.
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = (scratch / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};
