// TOggDecoder: an Ogg Vorbis decoder (libvorbisfile) reading a file as it goes or a file held in memory,
// delivering 16-bit signed little-endian interleaved PCM.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

class TFile;

class TOggDecoder {
public:
    TOggDecoder();
    ~TOggDecoder();
    TOggDecoder(const TOggDecoder&) = delete;
    TOggDecoder& operator=(const TOggDecoder&) = delete;

    // Opens the decoder over the whole file in memory (kept alive by the decoder).
    bool OpenMemory(std::shared_ptr<const std::string> bytes);
    // Opens the decoder over an open file that it reads while decoding.
    bool OpenFile(std::unique_ptr<TFile> file);

    int Channels() const { return mChannels; }
    int Rate() const { return mRate; }
    // Total length in seconds.
    double Duration() const { return mDuration; }
    // Decodes up to bytes (a whole number of frames) into dest; 0 at the end of the stream or on an error.
    size_t Read(void* dest, size_t bytes);
    bool SeekSeconds(double seconds);
    // The decoding position in seconds.
    double Tell();

    // The decoder's source and libvorbisfile state (opaque outside the decoder).
    struct TState;

private:
    bool Finish();

    std::unique_ptr<TState> mState;
    int mChannels = 0;
    int mRate = 0;
    double mDuration = 0.0;
};
