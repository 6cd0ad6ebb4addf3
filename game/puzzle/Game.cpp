// The game window: level loading, the tick order of play, mouse input and the effects of play.
#include "game/puzzle/Game.h"

#include "app/Platform.h"
#include "base/Log.h"
#include "bindings/WindowScript.h"
#include "config/Config.h"
#include "files/XmlNode.h"
#include "game/puzzle/Ball.h"
#include "game/puzzle/LevelFile.h"
#include "game/puzzle/PuzzleProgress.h"
#include "render/Texture.h"
#include "sound/Sound.h"
#include "sound/SoundManager.h"
#include "sprites/Sprite.h"
#include "window/Image.h"
#include "window/ScriptBindings.h"
#include "window/WindowManager.h"
#include "window/WindowStyle.h"

#include <cstdlib>

namespace {

constexpr const char* kReturnToMap = "SwapToModal('scripts/map.lua');";
constexpr const char* kUndressSound = "audio/sfx/undress.ogg";
// A falling cover speeds up by this much per tick and fades by this much; the cover mover takes one step of
// a second's flight on every tick, so its velocities are pixels per tick.
constexpr float kCoverFall = 0.1f;
constexpr float kCoverFade = -0.015f;
constexpr float kCoverStepMs = 1000.0f;

std::string PointText(TPoint p) {
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

} // namespace

TWindow* TGame::Create() {
    return new TGame();
}

TGame::TGame() : mRules(mBoard, mLevel, *this), mBonus(mBoard, mRules, mLevel, *this) {
    mLevel.timeLimit = kInitialTimeLeft;
    mRules.StartLevel(GetPuzzleProgress().GetScores());
}

const char* TGame::GetClassName() const {
    return "TGame";
}

bool TGame::IsKindOf(ClassId classId) const {
    return classId == &TGame::Create || TWindow::IsKindOf(classId);
}

void TGame::SetSeeds(uint32_t main, uint32_t refill) {
    mRules.MainRandom().Seed(main);
    mRules.RefillRandom().Seed(refill);
    mSeeded = true;
}

// A "puzzleseed" setting makes every board of the run the same (replays and level testing); otherwise each game
// draws its seeds from the engine's generator.
void TGame::SeedFromSettings() {
    const std::string fixed = GetConfig("puzzleseed");
    if (!fixed.empty()) {
        char* end = nullptr;
        const unsigned long seed = std::strtoul(fixed.c_str(), &end, 10);
        if (end && *end == '\0' && fixed[0] != '-') {
            SetSeeds(static_cast<uint32_t>(seed), static_cast<uint32_t>(seed) * 2654435761u + 1);
            return;
        }
        Log("ERROR: Setting puzzleseed '%s' is not a number; boards are drawn at random", fixed.c_str());
    }
    if (TPlatform* platform = GetPlatform()) {
        mRules.MainRandom().Seed(platform->GetRandom());
        mRules.RefillRandom().Seed(platform->GetRandom());
    }
}

void TGame::Init(const TWindowStyle& style) {
    TWindow::Init(style);
    mEditorMode = style.GetBool("editormode", false);
    mEditorLevel = style.GetInt("editorlevel", -1);
    mRules.SetEditorMode(mEditorMode);
    if (!mSeeded)
        SeedFromSettings();
    ScheduleAnimation(kTickMs, true, false, false);
    LoadLevel();
    InitFlow(style);
    InitBonus();
    InitEffects();
    InitSound(style);
}

bool TGame::LoadLevel() {
    TXmlNode document;
    document.ParseFile(mLevelList);
    TXmlNode* vexlis = document.FindChild("vexlis");
    mLevel = TLevelSettings{};
    mLevel.timeLimit = kInitialTimeLeft;
    if (!vexlis) {
        Log("ERROR: Level list %s has no vexlis element; the board stays empty", mLevelList.c_str());
        mRules.StartLevel(GetPuzzleProgress().GetScores());
        return false;
    }
    TLevelSettings settings;
    std::string fault;
    const int level = mEditorMode && mEditorLevel >= 0 ? mEditorLevel : GetPuzzleProgress().GetCurLevel();
    bool readable = ReadLevelSettings(*vexlis, level, mEditorMode, settings, fault);
    GetPuzzleProgress().SetLevelCount(settings.levelCount);
    if (!readable) {
        Refuse(mLevelList, fault);
        return false;
    }
    mLevel = settings;
    mRules.StartLevel(GetPuzzleProgress().GetScores());
    AddPicture(mLevel.background);
    // The rails of a level's own board would not match the editor's board.
    if (!mEditorMode)
        AddPicture(mLevel.pathImage);

    if (mLevel.fileName.empty()) {
        Log("ERROR: Level %d of %s names no level file; the board stays empty", GetPuzzleProgress().GetCurLevel(),
            mLevelList.c_str());
        return false;
    }
    TLevelFile file;
    ELevelFileStatus status = file.Load(mLevel.fileName, fault);
    if (status == ELevelFileStatus::kMissing || status == ELevelFileStatus::kNotLevelFile) {
        Log("ERROR: Level file %s %s; the board stays empty", mLevel.fileName.c_str(), fault.c_str());
        return false;
    }
    if (status == ELevelFileStatus::kDamaged || !file.CheckPlayable(fault)) {
        Refuse(mLevel.fileName, fault);
        return false;
    }
    // An empty board is a level file's own right, but rarely what its designer meant.
    if (file.slots.empty())
        Log("Level file %s holds no slots; the board is empty", mLevel.fileName.c_str());
    BuildBoard(file);
    return true;
}

void TGame::BuildBoard(const TLevelFile& file) {
    std::vector<SBall*> slotBalls;
    slotBalls.reserve(file.slots.size());
    for (TPoint slot : file.slots) {
        auto* ball = new SBall(mRules.DrawColour(mRules.MainRandom()), false);
        ball->SetCorner(slot);
        ball->SetAlpha(0.0f);
        if (!mLevel.animations.empty())
            ball->SetOverlay(mLevel.animations.front());
        mBoard.AddBall(ball);
        AddChild(ball, true);
        slotBalls.push_back(ball);
    }
    for (int k = 0; k < TBoard::kLinkCount; ++k) {
        const auto& indices = file.links[k];
        TLink& link = mBoard.GetLink(k);
        for (uint32_t index : indices) {
            SBall* ball = slotBalls[index];
            link.slots.push_back(file.slots[index]);
            ball->SetLinkIndex(k, TBoard::kStep * static_cast<int>(link.balls.size()));
            link.balls.push_back(ball);
        }
        if (indices.empty())
            continue;
        bool closed = indices.front() == indices.back();
        mBoard.BuildLinkGeometry(k, closed);
        mRules.BreakUpMatches();
    }
    mBoard.BuildCrossings(file.slots);
    mBoard.ReindexLinks();
}

void TGame::Refuse(const std::string& file, const std::string& fault) {
    Log("ERROR: Level %s cannot be played: %s", file.c_str(), fault.c_str());
    mRefused = true;
    mRules.SetState(kStateOver);
}

void TGame::AddPicture(const std::string& name) {
    if (name.empty())
        return;
    auto* picture = new TImage();
    picture->SetImage(name);
    // Above what is there already, below the balls that come after it.
    AddChild(picture, true);
}

bool TGame::OnAnimate() {
    if (mRefused) {
        if (!mReturnedToMap) {
            mReturnedToMap = true;
            // A board tried out of the level editor goes back to the editor, not to the map.
            if (mEditorMode) {
                CloseEditorTry();
                return false;
            }
            if (TWindowManager* manager = CurrentWindowManager())
                if (TScriptBindings* bindings = manager->GetScriptBindings())
                    if (TWindowScript* script = bindings->GetScript())
                        script->DoLuaString(kReturnToMap);
        }
        return false;
    }
    // A dialog over the board (description, tutorial, pause) holds play and the clock.
    if (IsCovered())
        return true;
    if (!StartOfLevelStep())
        return true;
    AutoPauseStep();
    mRules.ScanAndClock();
    TimeBarStep();
    TimeTutorialStep();
    Match2Step();
    MoverStep();
    EffectsStep();
    mRules.RecheckStep();
    mRules.OutcomeStep();
    bool running = true;
    if (mRules.GetState() == kStateOver)
        running = EndOfLevelStep();
    else
        mRules.StateStep();
    if (TWindowManager* manager = CurrentWindowManager())
        manager->Invalidate();
    return running;
}

bool TGame::OnMouseDown(TPoint point) {
    mRules.OnMouseDown(point);
    return true;
}

bool TGame::OnMouseUp(TPoint point) {
    mRules.OnMouseUp(point);
    return true;
}

bool TGame::OnMouseMove(TPoint point) {
    mCursorPoint = point;
    mCursorPlaced = true;
    mRules.OnMouseMove(point);
    return true;
}

SBall* TGame::BallAt(TPoint point) {
    TWindow* hit = ChildAt(point);
    if (!hit || hit == this || !hit->IsKindOf(&SBall::Create))
        return nullptr;
    return static_cast<SBall*>(hit);
}

void TGame::Effect(const std::string& line) {
    if (mEffectListener)
        mEffectListener(line);
}

void TGame::RaiseBall(SBall* ball) {
    if (ball->GetParent() != this)
        return;
    RemoveChild(ball);
    AddChild(ball, false);
}

// Sound effects play in the effects group, each at most once per half second (a wave of pops sounds one pop).
void TGame::PlayEffect(const std::string& file) {
    Effect("sound " + file);
    auto holder = mEffects.find(file);
    if (holder == mEffects.end()) {
        if (auto sound = TSoundManager::GetSound(file, false, TSoundManager::kGroupEffects))
            sound->Play();
        return;
    }
    if (holder->second.Play())
        Effect("heard " + file);
}

// A dropped cover tumbles down and fades, drifting sideways and turning.
void TGame::DropCover(SBall* ball) {
    Effect("cover " + PointText(ball->GetCorner()));
    const int spin = mRules.MainRandom().RandomIntNoRepeat(1, 3);
    const int drift = mRules.MainRandom().RandomIntNoRepeat(0, 4);
    PlayEffect(kUndressSound);
    auto picture = GetTexture(ball->GetWearImage());
    if (!picture)
        return;
    TMoverItem cover;
    cover.sprite = CreateSprite(0);
    auto face = CreateSprite(0, picture);
    face->SetPosition(-static_cast<float>(picture->Width()) / 2.0f, -static_cast<float>(picture->Height()) / 2.0f);
    cover.sprite->AddChild(face);
    const TPoint centre = ball->GetCentre();
    cover.sprite->SetPosition(static_cast<float>(centre.x), static_cast<float>(centre.y));
    cover.velocity = TVec2{static_cast<float>(drift - 2), 3.0f};
    cover.acceleration = TVec2{0.0f, kCoverFall};
    cover.rotationSpeed = static_cast<float>(spin) * 0.1f;
    cover.alphaChange = kCoverFade;
    cover.scaleFactor = 1.0f;
    mCoverMover.Add(cover);
}

// Both movers follow the 20 ms tick, so covers and trophies fly at the same speed at any frame rate.
void TGame::MoverStep() {
    mCoverMover.Update(kCoverStepMs);
    mTrophyMover.Update(static_cast<float>(kTickMs));
}
