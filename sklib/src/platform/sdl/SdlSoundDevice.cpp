// SDL2 audio output: opening the device, the callback into the mixer, pausing.
#include "platform/sdl/SdlSoundDevice.h"

#include "base/Log.h"

#include <SDL.h>

namespace platform::sdl {

TSdlSoundDevice::~TSdlSoundDevice() {
    Close();
}

// Returns true at once if a device is already open. The audio subsystem is recorded so Close can
// quit it. A failed open calls Close, which undoes the subsystem start. The device starts paused,
// so it is unpaused only after success.
bool TSdlSoundDevice::Open() {
    if (mDevice)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log("ERROR: SDL audio could not start: %s", SDL_GetError());
        return false;
    }
    mSubsystem = true;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16LSB;
    want.channels = kChannels;
    // The buffer size in sample frames that each callback is asked to fill.
    want.samples = 1024;
    want.callback = &TSdlSoundDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    mDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!mDevice) {
        Log("ERROR: No sound device could be opened: %s", SDL_GetError());
        Close();
        return false;
    }
    Log("Sound output: %s, %d Hz", SDL_GetCurrentAudioDriver(), have.freq);
    // The callback begins only after the device is unpaused.
    SDL_PauseAudioDevice(mDevice, 0);
    return true;
}

void TSdlSoundDevice::Close() {
    if (mDevice) {
        SDL_CloseAudioDevice(mDevice);
        mDevice = 0;
    }
    if (mSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mSubsystem = false;
    }
}

std::unique_ptr<TSoundBuffer> TSdlSoundDevice::CreateBuffer(const TSoundBufferDesc& desc) {
    // Buffers belong to the mixer, so they can be created before Open or after Close.
    return mMixer.CreateBuffer(desc);
}

void TSdlSoundDevice::Pause(bool pause) {
    if (mDevice)
        SDL_PauseAudioDevice(mDevice, pause ? 1 : 0);
}

// Runs on SDL's audio thread. Bytes become frames of 16-bit samples × kChannels; with two
// channels, 4096 bytes are 1024 frames.
void TSdlSoundDevice::Callback(void* user, uint8_t* stream, int bytes) {
    auto* self = static_cast<TSdlSoundDevice*>(user);
    self->mMixer.Mix(reinterpret_cast<int16_t*>(stream), bytes / (2 * kChannels));
}

} // namespace platform::sdl
