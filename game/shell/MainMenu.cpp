// The main menu: greeting, comic check, the animation tick.
#include "game/shell/MainMenu.h"

#include "app/Platform.h"
#include "bindings/WindowScript.h"
#include "config/StringTable.h"
#include "controls/Text.h"
#include "game/GameApp.h"
#include "game/shell/MainMenuScript.h"
#include "render/Scoped2d.h"
#include "sound/Sound.h"
#include "sound/SoundInstance.h"
#include "sound/SoundManager.h"
#include "window/WindowManager.h"

namespace {

// The menu that the script functions reach; the destructor clears it only while it still points at
// that menu, so a newer menu stays the target when an older one goes.
TMainMenu* gCurrent = nullptr;

// Returns null when the platform, its script bindings or their script is missing, and each caller
// then skips its script work.
TWindowScript* FindWindowScript() {
    TPlatform* platform = GetPlatform();
    TScriptBindings* bindings = platform ? platform->GetWindowManager().GetScriptBindings() : nullptr;
    return bindings ? bindings->GetScript() : nullptr;
}

// Clears kWindowEnabled; a null window is ignored, so a layout without the named child costs
// nothing.
void Hide(TWindow* window) {
    if (window)
        window->SetFlags(window->GetFlags() & ~kWindowEnabled);
}

} // namespace

TWindow* TMainMenu::Create() {
    return new TMainMenu();
}

// gCurrent is set before the script functions are exported, so a call through them already reaches
// this menu; the music starts looping here and is stopped only in the destructor.
TMainMenu::TMainMenu() : mClicks(kClickSystems) {
    mMusic = TSoundManager::GetSound(kMusic, true, TGameApp::kMusicGroup);
    if (mMusic)
        mMusicPlay = mMusic->Play(true);
    gCurrent = this;
    if (TWindowScript* script = FindWindowScript())
        ExportMainMenuFunctions(script->GetState());
}

TMainMenu::~TMainMenu() {
    if (mMusicPlay)
        mMusicPlay->Stop();
    mMusicPlay.reset();
    // The clouds are a member: they must leave the children before the window deletes those.
    if (mClouds.GetParent() == this)
        RemoveChild(&mClouds);
    mClouds.SetParent(nullptr);
    if (gCurrent == this)
        gCurrent = nullptr;
}

TMainMenu* TMainMenu::Current() {
    return gCurrent;
}

const char* TMainMenu::GetClassName() const {
    return "TMainMenu";
}

bool TMainMenu::IsKindOf(ClassId classId) const {
    return classId == &TMainMenu::Create || TWindow::IsKindOf(classId);
}

// The clouds take their strip and pictures from this window's style and join the children only
// after SetUp has placed them; from then on the 20 ms animation drives them.
void TMainMenu::Init(const TWindowStyle& style) {
    TWindow::Init(style);
    mClicks.Load("particles/click.lua");
    mClouds.SetUp(SCloudsMover::TSetup::FromStyle(style), kClouds, SCloudsMover::SharedRandom());
    AddChild(&mClouds, false);
    ScheduleAnimation(kAnimatePeriodMs, true, true, false);
}

void TMainMenu::PostChildrenInit(const TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    SetWelcomeName();
}

// Each 20 ms tick moves the clouds by a full kTickFlightMs of flight and the sparks by 20 ms, then
// redraws the whole manager.
bool TMainMenu::OnAnimate() {
    mClouds.Update(SCloudsMover::kTickFlightMs);
    mClicks.Update(kAnimatePeriodMs);
    if (TWindowManager* manager = CurrentWindowManager())
        manager->Invalidate();
    return true;
}

// Sparks are triggered at the point OnMouseDown receives and drawn offset by this window's screen
// corner; nothing is drawn unless the renderer is drawing and the scope leaves it in 2D.
void TMainMenu::PostDraw() {
    TRenderer* renderer = TRenderer::Current();
    if (!renderer || !renderer->IsDrawing())
        return;
    TScoped2d scope(*renderer);
    if (!renderer->Is2d())
        return;
    const TRect screen = GetScreenRect();
    mClicks.Draw(static_cast<float>(screen.left), static_cast<float>(screen.top));
}

bool TMainMenu::OnMouseDown(TPoint point) {
    mClicks.Trigger(static_cast<float>(point.x), static_cast<float>(point.y));
    return true;
}

// For example a name `A%b` becomes `A\%b` and `x\y` becomes `x\\y`; every other character is
// copied as it is.
std::string TMainMenu::PlainText(const std::string& name) {
    // A backslash makes the next character literal in shown text; a name that no longer starts with "%" is
    // copied unchanged into a string-table text.
    std::string out;
    for (char c : name) {
        if (c == '\\' || c == '<' || c == '%')
            out += '\\';
        out += c;
    }
    return out;
}

void TMainMenu::SetWelcomeName() {
    TGameApp* app = GetGameApp();
    // Without the app or without any player, both the greeting and the change-player button are
    // disabled and no text is set.
    if (!app || app->GetNumUsers() == 0) {
        Hide(FindChildByName("welcome", -1));
        Hide(FindChildByName("changeplayer", -1));
        return;
    }
    TWindow* welcome = FindChildByName("welcome", -1);
    TPlatform* platform = GetPlatform();
    TStringTable* strings = platform ? platform->FindStringTable() : nullptr;
    // A missing greeting child, one that is not a TText, or a missing string table leaves the
    // greeting unchanged.
    if (!welcome || !welcome->IsKindOf(&TText::Create) || !strings)
        return;
    const std::string text = strings->GetString("welcome", {PlainText(app->GetCurrentUserName())});
    static_cast<TText*>(welcome)->SetText(text);
}

// Without the app, gShowComix is set true.
void TMainMenu::CheckComix() {
    TGameApp* app = GetGameApp();
    if (TWindowScript* script = FindWindowScript())
        script->DoLuaString(app && app->GetComixShown() ? "gShowComix=false;" : "gShowComix=true;");
}
