// TSoundData: what one sound file holds. Short sounds are decoded whole into memory when loaded; long or
// streamed ones keep a way to decode while playing (the file's bytes in memory, or the file itself).
#pragma once

#include "sound/StreamNotify.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TOggDecoder;

class TSoundData : public TStreamNotify {
public:
    // Sounds up to this long (in seconds, not streamed) are decoded whole when loaded.
    static constexpr double kWholeLimit = 2.0;

    TSoundData();
    ~TSoundData() override;

    // Opens the file (a logical name). Without stream the file is read into memory first; with it the decoder
    // reads the file as it goes. Logs "OGG file not found: %s" or "OGG file could not be opened: %s" and answers false;
    // a file whose end is cut short loads and plays as far as it goes, with one log line naming it.
    bool Load(const std::string& fileName, bool stream);

    int Channels() const { return mChannels; }
    int Rate() const { return mRate; }
    double Duration() const { return mDuration; }
    int Group() const { return mGroup; }
    void SetGroup(int group) { mGroup = group; }
    const std::string& FileName() const { return mFileName; }

    // The whole sound as 16-bit PCM, for short sounds; PcmBytes is 0 for sounds decoded while playing.
    const uint8_t* Pcm() const { return mPcm.data(); }
    size_t PcmBytes() const { return mPcmBytes; }
    bool IsDecodedWhole() const { return !mPcm.empty(); }

    // A decoder positioned at the start, for a sound decoded while playing; empty on failure.
    std::unique_ptr<TOggDecoder> OpenDecoder();

private:
    bool DecodeWhole(TOggDecoder& decoder);

    std::string mFileName;
    bool mStream = false;
    int mChannels = 0;
    int mRate = 0;
    double mDuration = 0.0;
    int mGroup = 0;
    std::vector<uint8_t> mPcm;
    size_t mPcmBytes = 0;
    std::shared_ptr<const std::string> mFileBytes; // Long sounds that are not streamed: the file in memory
    std::unique_ptr<TOggDecoder> mDecoder;         // The decoder opened at load time, for the first player
};
