// The bonus store: the grade display, purchases and description texts.
#include "game/shell/Store.h"

#include "app/Platform.h"
#include "base/Log.h"
#include "bindings/WindowScript.h"
#include "config/StringTable.h"
#include "controls/Text.h"
#include "game/GameApp.h"
#include "game/shell/StoreScript.h"
#include "script/LuaTable.h"
#include "window/WindowManager.h"

#include <cstdio>

namespace {

// Set by every constructor and cleared only by the destructor of the store it points to; Current()
// returns it for the script functions.
TStore* gCurrent = nullptr;

// Null when the platform, its bindings or the script is missing; RunScript and BuyBonus then do
// nothing with the script.
TWindowScript* FindWindowScript() {
    TPlatform* platform = GetPlatform();
    TScriptBindings* bindings = platform ? platform->GetWindowManager().GetScriptBindings() : nullptr;
    return bindings ? bindings->GetScript() : nullptr;
}

// One bonus as the store shows it.
struct TStoreEntry {
    EStoreBonus bonus;
    const char* priceTable;  // The script's price tables, "Bomb" for Bomb_1 … Bomb_3
    const char* description; // Description label with the grade it describes
    // Text window whose label ShowGrades sets; description is formatted with the next grade, 1 to
    // 3.
    const char* descriptionWindow;
    const char* icon; // Icon window with a grade 0 to 3
    const char* buy;  // The buy button
};

// In the order the display goes through them.
constexpr TStoreEntry kEntries[] = {
    {EStoreBonus::kPaint, "Paint", "paint_description_%d", "descr_paint", "icon_paint_%d", "btnbuy_paint"},
    {EStoreBonus::kBomb, "Bomb", "bomb_description_%d", "descr_bomb", "icon_bomb_%d", "btnbuy_bomb"},
    {EStoreBonus::kColorReleaser, "ColorReleaser", "color_description_%d", "descr_colorreleaser",
     "icon_colorreleaser_%d", "btnbuy_colorreleaser"},
    {EStoreBonus::kDelimeter, "Delimeter", "delim_description_%d", "descr_delimeter", "icon_delimeter_%d",
     "btnbuy_delimeter"},
    {EStoreBonus::kMatch2, "Match2", "match2_description_%d", "descr_match2", "icon_match2_%d", "btnbuy_match2"},
};

// Each bonus after the bomb shows once the one before it has been bought.
struct TUnlock {
    const char* entryWindow;
    // The bonus whose grade must be at least 1 for entryWindow to be enabled.
    EStoreBonus unlockedBy;
};
// Chains bomb, delimeter, colorreleaser, paint, match2; the bomb's own entry is not listed and
// stays as laid out.
constexpr TUnlock kUnlocks[] = {
    {"bonus_delimeter", EStoreBonus::kBomb},
    {"bonus_colorreleaser", EStoreBonus::kDelimeter},
    {"bonus_paint", EStoreBonus::kColorReleaser},
    {"bonus_match2", EStoreBonus::kPaint},
};

// Grades run 0 to 3: four icons per bonus and price tables _1 to _3.
constexpr int kTopGrade = 3;

// The format must take one int; results longer than 95 characters are cut off by snprintf.
std::string Format(const char* format, int number) {
    char text[96];
    std::snprintf(text, sizeof(text), format, number);
    return text;
}

} // namespace

TWindow* TStore::Create() {
    return new TStore();
}

TStore::TStore() {
    gCurrent = this;
    // Registers BuyBonus and SetText with each new store; they reach it through Current().
    if (TWindowScript* script = FindWindowScript())
        ExportStoreFunctions(script->GetState());
    mBuySound.Load(kBuySound, TGameApp::kEffectsGroup);
}

TStore::~TStore() {
    if (gCurrent == this)
        gCurrent = nullptr;
}

TStore* TStore::Current() {
    return gCurrent;
}

const char* TStore::GetClassName() const {
    return "TStore";
}

bool TStore::IsKindOf(ClassId classId) const {
    return classId == &TStore::Create || TWindow::IsKindOf(classId);
}

TRect TStore::GetPageRect() const {
    return TRect{0, 0, 800, 600};
}

void TStore::PostChildrenInit(const TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    ShowGrades();
}

void TStore::RunScript(const std::string& text) {
    if (TWindowScript* script = FindWindowScript())
        script->DoLuaString(text);
}

void TStore::ShowGrades() {
    TGameApp* app = GetGameApp();
    // Without the application object nothing is shown or changed.
    if (!app)
        return;
    for (const TUnlock& unlock : kUnlocks)
        if (TWindow* entry = FindChildByName(unlock.entryWindow, -1))
            entry->SetFlags(app->GetGrade(unlock.unlockedBy) >= 1 ? kWindowEnabled : 0);

    TWindowScript* script = FindWindowScript();
    for (const TStoreEntry& entry : kEntries) {
        const int grade = app->GetGrade(entry.bonus);
        // With Bomb at grade 1: icon_bomb_1 is enabled and 0, 2 and 3 disabled; Bomb_1.bought is
        // set true, Bomb_2 and Bomb_3 false; the description shows bomb_description_2.
        for (int i = 0; i <= kTopGrade; ++i) {
            RunScript("EnableWindow('" + Format(entry.icon, i) + "'," + (i == grade ? "true" : "false") + ");");
            // A price table the script does not define is left alone.
            const std::string table = entry.priceTable + std::string("_") + std::to_string(i);
            // The check starts at 1 because grade 0 has no price table.
            if (i >= 1 && script && script->GetGlobalTable(table))
                RunScript(table + ".bought = " + (i <= grade ? "true" : "false"));
        }
        // At the top grade the buy button is turned off; below it the button is left as the layout
        // set it.
        if (grade >= kTopGrade) {
            SetText(entry.descriptionWindow, "bonus_max");
            RunScript(std::string("EnableWindow('") + entry.buy + "', false);");
        } else {
            SetText(entry.descriptionWindow, Format(entry.description, grade + 1));
        }
    }
}

void TStore::BuyBonus(const std::string& name) {
    TGameApp* app = GetGameApp();
    TWindowScript* script = FindWindowScript();
    // Both the money and the grade need the application and the script; the chime plays in every
    // case. Money is stored before the grade, and a failed read still lets the grade rise.
    if (app && script) {
        if (std::optional<int> money = ReadScriptMoney(script->GetState()))
            app->SetMoney(*money);
        else
            Log("ERROR: BuyBonus: gMoney is not a number; the money stays as it was");
        if (std::optional<EStoreBonus> bonus = TGameApp::StoreBonusByName(name))
            app->IncGrade(*bonus);
    }
    mBuySound.Play();
}

void TStore::SetText(const std::string& window, const std::string& label) {
    TWindow* child = FindChildByName(window, -1);
    if (!child || !child->IsKindOf(&TText::Create))
        return;
    TPlatform* platform = GetPlatform();
    TStringTable* strings = platform ? platform->FindStringTable() : nullptr;
    // Without a string table the label counts as missing, so it is shown as written.
    std::string text = strings ? strings->GetString(label) : std::string(TStringTable::kMissing);
    static_cast<TText*>(child)->SetText(text == TStringTable::kMissing ? label : text);
}
