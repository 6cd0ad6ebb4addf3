// TSoundSettingsSink: where the players' sound settings go: one gain per sound group and the master volume,
// each from 0.0 (silent) to 1.0 (full).
#pragma once

class TSoundSettingsSink {
public:
    virtual ~TSoundSettingsSink() = default;
    virtual void SetGroupVolume(int group, float gain) = 0;
    virtual void SetVolume(float gain) = 0;
};
