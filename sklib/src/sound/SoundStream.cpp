// TSoundStream: the double-buffer refill, pause and mute of one playing sound.
#include "sound/SoundStream.h"

#include "platform/SoundDevice.h"
#include "sound/StreamSpooler.h"

#include <algorithm>
#include <vector>

TSoundStream::TSoundStream(std::unique_ptr<TStreamSpooler> spooler, int group, bool loop)
    : mSpooler(std::move(spooler)), mGroup(group), mLoop(loop) {}

TSoundStream::~TSoundStream() = default;

bool TSoundStream::Create(TSoundDevice& device, int channels, int rate, uint64_t dataBytes) {
    // Two bytes per sample per channel, which is 16-bit PCM.
    uint32_t frameBytes = uint32_t(channels) * 2;
    // Example: 44100 Hz stereo gives 88200 frames × 4 = 352800 bytes.
    uint32_t bytes = uint32_t(kBufferSeconds * rate) * frameBytes;
    // A multiple of 8 bytes (and of the frame size), at least 8.
    bytes = std::max<uint32_t>((bytes + 7) / 8 * 8, 8);
    TSoundBufferDesc desc;
    desc.channels = channels;
    desc.sampleRate = rate;
    desc.bytes = bytes;
    mBuffer = device.CreateBuffer(desc);
    if (!mBuffer)
        return false;
    mBufferBytes = bytes;
    mDataBytes = dataBytes;
    // Example: one second of 44100 Hz stereo decoded whole is 176400 bytes, under 352800, so it
    // plays once with no refills. Streamed data (0) is never one-shot.
    mOneShot = !mLoop && dataBytes > 0 && dataBytes < bytes;
    return true;
}

void TSoundStream::Start(int attenuation, bool enabled) {
    if (!mBuffer || !mSpooler)
        return;
    // Both halves are full before Play, so half 0 is the first refilled, when the cursor reaches
    // half 1.
    FillHalf(0);
    FillHalf(1);
    mPlayingHalf = 0;
    ApplyAttenuation(attenuation);
    if (!enabled) {
        mPendingStart = true;
        mMuted = true;
        return;
    }
    mStarted = true;
    mBuffer->Play(!mOneShot);
}

void TSoundStream::FillHalf(int half) {
    uint32_t halfBytes = mBufferBytes / 2;
    uint32_t offset = half == 0 ? 0 : halfBytes;
    // The second half takes what the first leaves, so 352800 splits into two of 176400.
    uint32_t bytes = half == 0 ? halfBytes : mBufferBytes - halfBytes;
    std::vector<uint8_t> block(bytes);
    uint32_t delivered = 0;
    if (mDataEnded) {
        std::fill(block.begin(), block.end(), 0);
        mTailBytes -= halfBytes;
    } else if (!mSpooler->Read(bytes, block.data(), delivered, mLoop)) {
        // What is in the buffer now still has to play: the rest of this half and the whole other half.
        mDataEnded = true;
        // Example: the read that ran out filled half 0. The tail drops to one half at the next
        // refill and to 0 at the one after, which finishes the stream.
        mTailBytes = mBufferBytes;
    }
    mBuffer->Write(offset, block.data(), bytes);
}

void TSoundStream::Update() {
    if (mFinished || !mBuffer || !mStarted || mPaused || mMuted)
        return;
    uint32_t position = mBuffer->GetPlayPosition();
    if (mOneShot) {
        // With no refills, the end comes when the device stops or the cursor passes the end of the
        // data.
        if (!mBuffer->IsPlaying() || position >= mDataBytes)
            Finish();
        return;
    }
    mBuffer->TakeNotifications();
    // A change from mPlayingHalf means the cursor has just left that half, which is then refilled.
    int half = position < mBufferBytes / 2 ? 0 : 1;
    if (half == mPlayingHalf)
        return;
    FillHalf(mPlayingHalf);
    mPlayingHalf = half;
    if (mDataEnded && mTailBytes <= 0)
        Finish();
}

void TSoundStream::Finish() {
    if (mBuffer)
        mBuffer->Stop();
    mSpooler.reset();
    mFinished = true;
}

void TSoundStream::Stop() {
    if (!mFinished)
        Finish();
    // Cleared so a later unmute cannot start a stopped stream.
    mPendingStart = false;
}

void TSoundStream::Resume() {
    if (mFinished || !mBuffer || mPaused || mMuted)
        return;
    // If the cursor is already past its data, the stream is finished rather than played again.
    if (mOneShot && mBuffer->GetPlayPosition() >= mDataBytes) {
        Finish(); // It played out before it was held
        return;
    }
    mStarted = true;
    mBuffer->Play(!mOneShot);
}

void TSoundStream::Pause(bool pause) {
    if (mFinished || pause == mPaused)
        return;
    mPaused = pause;
    if (pause) {
        if (mBuffer)
            mBuffer->Stop();
    } else if (!mPendingStart) {
        Resume();
    }
}

void TSoundStream::SetMuted(bool muted) {
    if (mFinished || muted == mMuted)
        return;
    mMuted = muted;
    if (muted) {
        if (mBuffer)
            mBuffer->Stop();
        return;
    }
    // Streams that were playing (or waiting to start) go on, unless their owner has paused them meanwhile.
    if (mPendingStart || mStarted) {
        mPendingStart = false;
        Resume();
    }
}

void TSoundStream::ApplyAttenuation(int attenuation) {
    if (!mBuffer)
        return;
    // Example: -2500 is set as -2499, then -2500; 0 is set as -1, then 0.
    mBuffer->SetVolume(attenuation == 0 ? -1 : attenuation + 1);
    mBuffer->SetVolume(attenuation);
}

double TSoundStream::Tell() {
    return mSpooler ? mSpooler->Tell() : 0.0;
}

void TSoundStream::Release() {
    if (mBuffer)
        mBuffer->Stop();
    // Dropped before the manager closes the device. mFinished keeps Update and Resume from using
    // the buffer afterwards.
    mBuffer.reset();
    mSpooler.reset();
    mFinished = true;
}
