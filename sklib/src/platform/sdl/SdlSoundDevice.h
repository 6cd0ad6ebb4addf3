// SDL2 audio output at 44 100 Hz, 16-bit stereo, fed by our own mixer from SDL's audio thread.
#pragma once

#include "platform/SoundDevice.h"
#include "platform/SoundMixer.h"

#include <cstdint>

namespace platform::sdl {

class TSdlSoundDevice : public TSoundDevice {
public:
    TSdlSoundDevice() = default;
    ~TSdlSoundDevice() override;

    const char* Name() const override { return "sdl"; }
    bool Open() override;
    void Close() override;
    std::unique_ptr<TSoundBuffer> CreateBuffer(const TSoundBufferDesc& desc) override;
    void Pause(bool pause) override;

private:
    static void Callback(void* user, uint8_t* stream, int bytes);

    TSoundMixer mMixer;
    uint32_t mDevice = 0;
    bool mSubsystem = false;
};

} // namespace platform::sdl
