// The puzzle's view of the player's progress: the application object when there is one.
#include "game/puzzle/PuzzleProgress.h"

#include "game/GameApp.h"

namespace {

class TAppProgress : public TPuzzleProgress {
public:
    int GetCurLevel() override { return GetGameApp() ? GetGameApp()->GetCurLevel() : 0; }
    void SetLevelCount(int count) override {
        if (GetGameApp())
            GetGameApp()->SetLevelCount(count);
    }
    int GetScores() override { return GetGameApp() ? GetGameApp()->GetScores() : 0; }
};

TAppProgress gAppProgress;
TPuzzleProgress* gProgress = nullptr;

} // namespace

TPuzzleProgress& GetPuzzleProgress() {
    return gProgress ? *gProgress : gAppProgress;
}

void SetPuzzleProgress(TPuzzleProgress* progress) {
    gProgress = progress;
}
