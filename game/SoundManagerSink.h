// TSoundManagerSink: the sound settings handed to the platform's sound manager (nothing while there is none).
#pragma once

#include "game/SoundSettingsSink.h"

class TSoundManagerSink : public TSoundSettingsSink {
public:
    void SetGroupVolume(int group, float gain) override;
    void SetVolume(float gain) override;
};
