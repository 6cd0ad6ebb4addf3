// Control sounds: the seam to the sound manager. Connecting playback means loading the asset in Load and
// playing it in Play; nothing else in the controls changes.
#include "core/controls/ControlSound.h"

void TControlSound::Load(const std::string& name) {
    mName = name;
}

void TControlSound::Play() {
    if (mName.empty())
        return;
    ++mPlays;
}
