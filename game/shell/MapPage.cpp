// The level map: level and minigame choice, the points and marker, the store hint and its shine, the clouds and
// sparks on the 20 ms tick, and the script functions.
#include "game/shell/MapPage.h"

#include "app/Platform.h"
#include "base/Log.h"
#include "bindings/WindowScript.h"
#include "files/XmlNode.h"
#include "game/GameApp.h"
#include "game/shell/MapPageScript.h"
#include "render/Scoped2d.h"
#include "script/LuaTable.h"
#include "sound/Sound.h"
#include "sound/SoundInstance.h"
#include "sound/SoundManager.h"
#include "window/WindowAnim.h"
#include "window/WindowManager.h"
#include "window/WindowStyle.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

TMapPage* gCurrent = nullptr;
// The clock time of the last shine step, shared by all map pages.
int64_t gLastShineMs = 0;

TWindowScript* FindWindowScript() {
    TWindowManager* manager = CurrentWindowManager();
    TScriptBindings* bindings = manager ? manager->GetScriptBindings() : nullptr;
    return bindings ? bindings->GetScript() : nullptr;
}

void SetShown(TWindow* window, bool shown) {
    if (window)
        window->SetFlags(shown ? window->GetFlags() | kWindowEnabled : window->GetFlags() & ~kWindowEnabled);
}

// For example level 3 gives "point3".
std::string PointName(int level) {
    return "point" + std::to_string(level);
}

// The bonuses in the order the store offers them; each one after the first only once the one before it has
// been bought (grade 1 or more).
struct TOffer {
    EStoreBonus bonus;
    const char* table; // The price table's name, with the grade for %d
};
// For example Delimeter is checked only once Bomb has grade 1 or more.
constexpr TOffer kOffers[] = {
    {EStoreBonus::kBomb, "Bomb_%d"},
    {EStoreBonus::kDelimeter, "Delimeter_%d"},
    {EStoreBonus::kColorReleaser, "ColorReleaser_%d"},
    {EStoreBonus::kPaint, "Paint_%d"},
    {EStoreBonus::kMatch2, "Match2_%d"},
};
// A bonus already at grade 3 has no next grade and is skipped.
constexpr int kTopGrade = 3;

} // namespace

TWindow* TMapPage::Create() {
    return new TMapPage();
}

// Unlike the menu, this page loads its particle pools in the constructor; the shop sound is only
// fetched here and starts looping when CheckStoreHint first finds an affordable offer.
TMapPage::TMapPage() : mClicks(kClickSystems), mShine(kShineSystems) {
    mMusic = TSoundManager::GetSound(kMusic, true, TGameApp::kMusicGroup);
    if (mMusic)
        mMusicPlay = mMusic->Play(true);
    mShop = TSoundManager::GetSound(kShopSound, false, TGameApp::kEffectsGroup);
    mClicks.Load("particles/click.lua");
    mShine.Load("particles/shine.lua");
    gCurrent = this;
    if (TWindowScript* script = FindWindowScript())
        ExportMapPageFunctions(*script);
}

TMapPage::~TMapPage() {
    StopMusic();
    StopShopSound();
    // The clouds are a member: they must leave the children before the window deletes those.
    if (mClouds.GetParent() == this)
        RemoveChild(&mClouds);
    mClouds.SetParent(nullptr);
    if (gCurrent == this)
        gCurrent = nullptr;
}

TMapPage* TMapPage::Current() {
    return gCurrent;
}

// One counter for all pages, so a new page goes on from where the last one stopped counting.
int& TMapPage::SharedTicks() {
    static int ticks = 0;
    return ticks;
}

const char* TMapPage::GetClassName() const {
    return "TMapPage";
}

bool TMapPage::IsKindOf(ClassId classId) const {
    return classId == &TMapPage::Create || TWindow::IsKindOf(classId);
}

// The full display size, whatever the window's own placement.
TRect TMapPage::GetPageRect() const {
    return TRect{0, 0, TGameApp::kDisplayWidth, TGameApp::kDisplayHeight};
}

// The style's "current" overrides the app's level and is written back to the app; it must be set
// before ChooseMinigame, which compares the listed levels with it.
void TMapPage::Init(const TWindowStyle& style) {
    TWindow::Init(style);
    TGameApp* app = GetGameApp();
    const double level = style.GetNumber("current", app ? app->GetCurLevel() : 0);
    mCurrentLevel = static_cast<int>(level);
    if (app)
        app->SetCurLevel(mCurrentLevel);
    ChooseMinigame(style);
    mClouds.SetUp(SCloudsMover::TSetup::FromStyle(style), kClouds, SCloudsMover::SharedRandom());
    AddChild(&mClouds, false);
}

// Both flags are first set false, so a previous page's choice never stays; levels.xml is read only
// when the current level is listed in "minigames". The first matching entry decides, its attribute
// lowercased (e.g. "Memory" counts as memory), and any other kind leaves both flags false.
void TMapPage::ChooseMinigame(const TWindowStyle& style) {
    RunScript("minigame_memory = false;");
    RunScript("minigame_baloons = false;");
    auto minigames = style.GetTable("minigames");
    if (!minigames)
        return;
    for (int i = 1; i <= minigames->Length(); ++i) {
        if (minigames->GetNumberAt(i, -1) != static_cast<double>(mCurrentLevel))
            continue;
        TXmlNode document;
        document.ParseFile(kLevelList);
        const TXmlNode* vexlis = document.FindChild("vexlis");
        const TXmlNode* node = vexlis ? vexlis->FindChild(std::to_string(mCurrentLevel)) : nullptr;
        std::string kind = node ? node->GetAttribute("minigame") : "";
        std::transform(kind.begin(), kind.end(), kind.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (kind == "memory")
            RunScript("minigame_memory = true;");
        else if (kind == "baloons")
            RunScript("minigame_baloons = true;");
        return;
    }
}

// The children exist only now, so the named points, marker and store can be found; the shine path
// is built before the first store check.
void TMapPage::PostChildrenInit(const TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    UpdatePoints();
    ScheduleAnimation(kAnimatePeriodMs, true, true, false);
    BuildShinePath();
    CheckStoreHint();
}

// For example at level 3, points 0–2 are shown, points 3–43 hidden, and the marker sits on point3.
// "newgame" is only ever disabled here, never enabled.
void TMapPage::UpdatePoints() {
    TGameApp* app = GetGameApp();
    const int current = app ? app->GetCurLevel() : 0;
    if (current == 0 && !(app && app->GetTrophy(ETrophy::kCompleted)))
        SetShown(FindChildByName("newgame", -1), false);
    for (int i = 0; i < kPointCount; ++i)
        SetShown(FindChildByName(PointName(i), -1), i < current);
    TWindow* point = FindChildByName(PointName(current), -1);
    TWindow* marker = FindChildByName("currentpoint", -1);
    if (!point || !marker)
        return;
    // The marker's corner on the point's corner, whichever windows the two sit in.
    const TRect target = point->GetScreenRect();
    TPoint corner{target.left, target.top};
    // The point's screen corner is turned into the marker parent's coordinates, which SetPosition
    // expects.
    if (TWindow* parent = marker->GetParent())
        corner = parent->ScreenToLocal(corner);
    marker->SetPosition(corner.x, corner.y);
}

// For example Bomb at grade 2 reads the table "Bomb_3"; a missing table or a price of 0 or less
// skips that offer. The hint is only ever set here; EnterStore clears it.
void TMapPage::CheckStoreHint() {
    TGameApp* app = GetGameApp();
    TWindowScript* script = FindWindowScript();
    if (!app || !script)
        return;
    const int money = app->GetMoney();
    for (size_t i = 0; i < std::size(kOffers); ++i) {
        // Each bonus after the bomb is offered once the one before it has been bought.
        if (i > 0 && app->GetGrade(kOffers[i - 1].bonus) < 1)
            continue;
        const int next = app->GetGrade(kOffers[i].bonus) + 1;
        if (next > kTopGrade)
            continue;
        char name[32];
        std::snprintf(name, sizeof name, kOffers[i].table, next);
        auto table = script->GetGlobalTable(name);
        if (!table)
            continue;
        const int price = static_cast<int>(table->GetNumber("price", 0));
        if (price > 0 && money >= price)
            mStoreHint = true;
    }
    // The flag keeps later checks from starting a second loop of the shop sound.
    if (mStoreHint && !mShopSoundOn) {
        mShopSoundOn = true;
        if (mShop)
            mShopPlay = mShop->Play(true);
    }
}

// The path is in this window's local coordinates. For example a 30×30 store at local (0,0) gives
// (30,0),(30,15),(30,30),(15,30),(0,30),(0,15),(0,0),(15,0): each side stops short of its far
// corner, so every corner appears once.
void TMapPage::BuildShinePath() {
    mShinePath.clear();
    mShineCursor = 0;
    TWindow* store = FindChildByName("bonusstore", -1);
    if (!store)
        return;
    const TRect screen = store->GetScreenRect();
    const TPoint topLeft = ScreenToLocal(TPoint{screen.left, screen.top});
    const int l = topLeft.x, t = topLeft.y, r = l + screen.Width(), b = t + screen.Height();
    for (int y = t; y < b; y += kShineSpacing)
        mShinePath.push_back(TPoint{r, y});
    for (int x = r; x > l; x -= kShineSpacing)
        mShinePath.push_back(TPoint{x, b});
    for (int y = b; y > t; y -= kShineSpacing)
        mShinePath.push_back(TPoint{l, y});
    for (int x = l; x < r; x += kShineSpacing)
        mShinePath.push_back(TPoint{x, t});
}

void TMapPage::ShineStep() {
    if (mShinePath.empty())
        return;
    // Guards a cursor left past the end.
    if (mShineCursor >= mShinePath.size())
        mShineCursor = 0;
    const TPoint point = mShinePath[mShineCursor];
    mShine.Trigger(static_cast<float>(point.x), static_cast<float>(point.y));
    mShineCursor = (mShineCursor + 1) % mShinePath.size();
}

// The store check runs only while there is no hint: the shared counter reaches 21 on the 21st tick
// and is reset. The shine follows the animation clock, not the tick count; with ticks at 0, 20,
// 40, 60, 80 ms and a step at 0, it steps at 40 (40 > 30) and 80 but not at 60.
bool TMapPage::OnAnimate() {
    if (!mStoreHint && ++SharedTicks() > kHintCheckTicks) {
        CheckStoreHint();
        SharedTicks() = 0;
    }
    mClouds.Update(SCloudsMover::kTickFlightMs);
    mClicks.Update(kAnimatePeriodMs);
    mShine.Update(kAnimatePeriodMs);
    if (TWindowAnim* animation = GetAnimation()) {
        const int64_t now = animation->Now();
        if (now - gLastShineMs > kShineStepMs) {
            ShineStep();
            gLastShineMs = now;
        }
    }
    if (TWindowManager* manager = CurrentWindowManager())
        manager->Invalidate();
    return true;
}

// The shine keeps stepping and updating without the hint but is drawn only while the hint is set.
void TMapPage::PostDraw() {
    TRenderer* renderer = TRenderer::Current();
    if (!renderer || !renderer->IsDrawing())
        return;
    TScoped2d scope(*renderer);
    if (!renderer->Is2d())
        return;
    const TRect screen = GetScreenRect();
    const float x = static_cast<float>(screen.left), y = static_cast<float>(screen.top);
    mClicks.Draw(x, y);
    if (mStoreHint)
        mShine.Draw(x, y);
}

bool TMapPage::OnMouseDown(TPoint point) {
    mClicks.Trigger(static_cast<float>(point.x), static_cast<float>(point.y));
    return true;
}

// The script still swaps to the game screen when there is no app to reset.
void TMapPage::NewGame() {
    if (TGameApp* app = GetGameApp()) {
        app->SetCurLevel(0);
        app->SetScores(0);
        app->SetMoney(0);
        for (EStoreBonus bonus : {EStoreBonus::kBomb, EStoreBonus::kPaint, EStoreBonus::kColorReleaser,
                                  EStoreBonus::kDelimeter, EStoreBonus::kMatch2})
            app->SetGrade(bonus, 0);
        for (ETutorial tutorial :
             {ETutorial::kActiveBall, ETutorial::kBall, ETutorial::kBonusPanel, ETutorial::kPanel, ETutorial::kTime})
            app->SetTutorialShown(tutorial, false);
        app->SetActionPoints(0);
        app->ResetBonusUsed();
    }
    RunScript("SwapToModal(\"scripts/game.lua\");");
}

// For example 120 gives `gMoney=120;DoModal("scripts/store.lua");`.
std::string TMapPage::StoreScript(int money) {
    // Two statements: a number directly followed by a name does not read in our Lua.
    return "gMoney=" + std::to_string(money) + ";DoModal(\"scripts/store.lua\");";
}

// With the hint cleared, OnAnimate starts checking again, so the glitter can come back after the
// store closes.
std::string TMapPage::EnterStore() {
    mStoreHint = false;
    StopShopSound();
    TGameApp* app = GetGameApp();
    return StoreScript(app ? app->GetMoney() : 0);
}

void TMapPage::GoToBonusStore() {
    RunScript(EnterStore());
}

void TMapPage::StopMusic() {
    if (mMusicPlay)
        mMusicPlay->Stop();
    mMusicPlay.reset();
}

void TMapPage::StopShopSound() {
    mShopSoundOn = false;
    if (mShopPlay)
        mShopPlay->Stop();
    mShopPlay.reset();
}

// Does nothing when no script is found.
void TMapPage::RunScript(const std::string& text) {
    if (TWindowScript* script = FindWindowScript())
        script->DoLuaString(text);
}
