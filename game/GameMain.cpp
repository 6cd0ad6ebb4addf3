// The game's entry: names the game, starts the engine, runs the main loop.
#include "game/GameMain.h"

#include "Version.h"
#include "app/Application.h"
#include "app/Platform.h"
#include "base/Log.h"
#include "bindings/WindowScript.h"
#include "config/Config.h"
#include "config/StringTable.h"
#include "controls/Slider.h"
#include "game/GameApp.h"
#include "game/GameAppProgress.h"
#include "game/editor/Editor.h"
#include "game/effects/ParticleShowcase.h"
#include "game/puzzle/Game.h"
#include "game/puzzle/PuzzleProgress.h"
#include "game/shell/Animation.h"
#include "game/shell/ChoosePlayer.h"
#include "game/shell/CustomTextEdit.h"
#include "game/shell/MainMenu.h"
#include "game/shell/MapPage.h"
#include "game/shell/StatisticsPage.h"
#include "game/shell/Store.h"
#include "render/Texture.h"
#include "window/ScriptBindings.h"
#include "window/WindowManager.h"

#include <memory>

int GameEntry(int argc, char** argv) {
    SetConfig("gamename", "Vexlies");
    SetConfig("publisher", "Dunmoor Games");

    TVersionInfo version;
    version.productName = VEXLIES_PRODUCT_NAME;
    version.internalName = VEXLIES_INTERNAL_NAME;
    version.parts[0] = VEXLIES_VERSION_MAJOR;
    version.parts[1] = VEXLIES_VERSION_MINOR;
    version.parts[2] = VEXLIES_VERSION_PATCH;
    version.parts[3] = VEXLIES_VERSION_TWEAK;
    version.present = true;
    version.dataFolderName = VEXLIES_DATA_FOLDER_NAME;
    version.installedDataFolder = VEXLIES_INSTALLED_DATA_FOLDER;
    version.summary = "Vexlies: a puzzle game of coloured balls on rings and chains; line up three of a colour.";
    version.iconPicture = "icons/vexlies_64.png";
    return RunApplication(argc, argv, GameMainCallback, version);
}

void GameMainCallback(TPlatform& platform) {
    platform.SetWindowTitle(platform.GetStringTable().GetString("windowtitle"));

    // The application object opens the players' store and sets the display as it was last left.
    auto app = std::make_unique<TGameApp>();
    app->InitDisplay();
    // The puzzle reads the current level and score through the application object.
    TGameAppProgress progress;
    SetPuzzleProgress(&progress);

    // The game's own pointer, its tip one pixel in from the corner.
    auto cursor = GetTexture("cursor/cursor");
    if (!cursor)
        Log("ERROR: Cannot load the pointer picture cursor/cursor");
    platform.SetCursor(cursor, 1, 1, false);

    // The game's window types, by the names scripts create them with.
    platform.GetWindowManager().RegisterWindowType("MainMenu", &TMainMenu::Create);
    platform.GetWindowManager().RegisterWindowType("Slider", &TSlider::Create);
    platform.GetWindowManager().RegisterWindowType("ChoosePlayerWindow", &TChoosePlayer::Create);
    platform.GetWindowManager().RegisterWindowType("TextEdit", &TCustomTextEdit::Create);
    platform.GetWindowManager().RegisterWindowType("ParticleShowcase", &SParticleShowcase::Create);
    platform.GetWindowManager().RegisterWindowType("GameWindow", &TGame::Create);
    platform.GetWindowManager().RegisterWindowType("BonusStore", &TStore::Create);
    platform.GetWindowManager().RegisterWindowType("MapWindow", &TMapPage::Create);
    platform.GetWindowManager().RegisterWindowType("Anim", &SAnimation::Create);
    platform.GetWindowManager().RegisterWindowType("StatisticsPage", &TStatisticsPage::Create);
    platform.GetWindowManager().RegisterWindowType("EditorWindow", &TEditor::Create);

    // The first script runs for the whole session; a function it returns keeps running as its coroutine.
    if (TScriptBindings* bindings = platform.GetWindowManager().GetScriptBindings())
        if (TWindowScript* script = bindings->GetScript())
            script->RunScript("scripts/mainloop.lua");

    TWindowManager& windowManager = platform.GetWindowManager();
    TPlatformEvent event;
    for (;;) {
        platform.GetEvent(event);
        if (event.kind == kEventClose || event.kind == kEventQuit)
            break;
        if (event.kind == kEventFullScreen)
            app->SyncFullScreenFlag();
        windowManager.HandleEvent(event);
    }
    SetPuzzleProgress(nullptr);
    app.reset();
}
