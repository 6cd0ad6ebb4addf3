// The throttled sound: one play per half second at most.
#include "game/effects/ThrottledSound.h"

#include "sound/Sound.h"
#include "sound/SoundManager.h"
#include "tasks/Clock.h"

SThrottledSound::SThrottledSound(TTimeSource now) : mNow(std::move(now)) {
    // No source given means the platform clock.
    if (!mNow)
        mNow = [] { return TClock::PlatformNow(); };
}

SThrottledSound::~SThrottledSound() = default;

bool SThrottledSound::Load(const std::string& name, int group) {
    mSound = TSoundManager::GetSound(name, false, group);
    return mSound != nullptr;
}

bool SThrottledSound::Play() {
    const int64_t now = mNow();
    // The gap is measured from the last play carried out; refused requests do not move it. After a
    // play at 0, a request at 500 is refused and one at 501 plays.
    if (mPlayed && now - mLastPlay <= kMinGapMs)
        return false;
    mPlayed = true;
    // The time is recorded even without a sound, so a missing sound is throttled the same way.
    mLastPlay = now;
    if (mSound)
        mSound->Play();
    return true;
}
