// SThrottledSound: a sound that plays at most once per half second. A play request is carried out only when
// more than 500 ms have passed since the last one carried out; the first one always plays. Used for sounds
// that clicks can ask for faster than they should be heard (the store's purchase chime).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TSound;

class SThrottledSound {
public:
    static constexpr int64_t kMinGapMs = 500;
    // Milliseconds from a monotonic clock.
    using TTimeSource = std::function<int64_t()>;

    // An empty sound until Load; the time comes from the platform clock unless a source is given.
    explicit SThrottledSound(TTimeSource now = nullptr);
    ~SThrottledSound();
    SThrottledSound(const SThrottledSound&) = delete;
    SThrottledSound& operator=(const SThrottledSound&) = delete;

    // Loads the sound (an asset name such as "audio/sfx/buy.ogg") in a sound group; false when it cannot.
    bool Load(const std::string& name, int group);
    // Plays the sound once unless the last play was 500 ms ago or less. Answers whether the request was carried
    // out (a missing sound or device still counts: the request was honoured, nothing could be heard).
    bool Play();
    const std::shared_ptr<TSound>& GetSound() const { return mSound; }

private:
    TTimeSource mNow;
    std::shared_ptr<TSound> mSound;
    bool mPlayed = false;
    int64_t mLastPlay = 0;
};
