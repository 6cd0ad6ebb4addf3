// The sound device: one output at 44 100 Hz, 16-bit stereo, and the platform sound buffers mixed into it.
//
// A sound buffer holds a fixed amount of 16-bit PCM in the sound's own format (mono or stereo, any rate). It
// plays from its play cursor either once to its end or round and round, at a volume in hundredths of a decibel
// (0 full, -10000 silent), and flags when the cursor passes its start and its middle. The owner refills the
// half the cursor has left. Implemented by sdl/ (SDL2 audio) and null/ (keeps time, no output).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct TSoundBufferDesc {
    int channels = 2;       // 1 or 2
    int sampleRate = 44100; // Frames per second of the buffer's data
    uint32_t bytes = 0;     // Size: a whole number of frames
};

class TSoundBuffer {
public:
    static constexpr int kNotifyStart = 1;  // The cursor wrapped to (or started at) the start
    static constexpr int kNotifyMiddle = 2; // The cursor passed the middle
    static constexpr int kSilent = -10000;  // Hundredths of a decibel

    virtual ~TSoundBuffer() = default;
    virtual uint32_t Size() const = 0;
    // Copies bytes into the buffer at the offset (clipped to the buffer).
    virtual void Write(uint32_t offset, const void* data, uint32_t bytes) = 0;
    // Starts (or resumes) playing at the cursor; looped play wraps at the end, one-shot play stops there.
    virtual void Play(bool loop) = 0;
    // Stops; the cursor stays where it is.
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    // The play cursor in bytes, 0 .. Size().
    virtual uint32_t GetPlayPosition() const = 0;
    virtual void SetPlayPosition(uint32_t bytes) = 0;
    // Volume in hundredths of a decibel, kSilent .. 0.
    virtual void SetVolume(int hundredthsDb) = 0;
    virtual int GetVolume() const = 0;
    // The notifications (kNotifyStart | kNotifyMiddle) raised since the last call.
    virtual int TakeNotifications() = 0;
};

class TSoundDevice {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    virtual ~TSoundDevice() = default;
    virtual const char* Name() const = 0;
    // Opens the output; false (the reason logged) when there is no device.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // A new stopped buffer filled with silence, or empty when the format is not supported.
    virtual std::unique_ptr<TSoundBuffer> CreateBuffer(const TSoundBufferDesc& desc) = 0;
    // Holds (true) or lets go (false) of the whole output, every cursor standing still meanwhile.
    virtual void Pause(bool pause) = 0;
};

// The device for a platform backend name: "null" (also when SKERRY_PLATFORM is "null") keeps time without
// output, anything else is SDL2 audio.
std::unique_ptr<TSoundDevice> CreateSoundDevice(const std::string& backendName);
