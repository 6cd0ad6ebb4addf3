// The player's progress as the puzzle reads it, through the application object.
#include "game/GameAppProgress.h"

#include "game/GameApp.h"

int TGameAppProgress::GetCurLevel() {
    TGameApp* app = GetGameApp();
    return app ? app->GetCurLevel() : 0;
}

void TGameAppProgress::SetLevelCount(int count) {
    if (TGameApp* app = GetGameApp())
        app->SetLevelCount(count);
}

int TGameAppProgress::GetScores() {
    TGameApp* app = GetGameApp();
    return app ? app->GetScores() : 0;
}
