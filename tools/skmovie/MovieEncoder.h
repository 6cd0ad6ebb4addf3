// Encodes pictures into an Ogg Theora movie with libtheoraenc, with comment tags (the movie's named text
// variables) and, optionally, the packets of an Ogg Vorbis sound carried over unchanged as its sound track.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

struct TMovieEncoderOptions {
    int fpsNumerator = 25;
    int fpsDenominator = 1;
    // Theora quality 0..63.
    int quality = 40;
    // A key frame at least this often.
    int keyframeInterval = 64;
    // Comment tags, "key=value" each.
    std::vector<std::pair<std::string, std::string>> comments;
    // An Ogg Vorbis file whose sound becomes the movie's sound track (none when empty).
    std::string soundFile;
};

class TMovieEncoder {
public:
    TMovieEncoder() = default;
    ~TMovieEncoder();
    TMovieEncoder(const TMovieEncoder&) = delete;
    TMovieEncoder& operator=(const TMovieEncoder&) = delete;

    // Starts a movie of width × height pictures (at most 4096 each way).
    bool Begin(const std::string& path, int width, int height, const TMovieEncoderOptions& options);
    // Adds one picture: ARGB words, rows `pitch` words apart.
    bool AddFrame(const uint32_t* pixels, int pitch);
    // Encodes the last picture, adds the sound and writes the file.
    bool Finish();
    const std::string& Error() const { return mError; }

private:
    struct TPage {
        double time;
        int stream;
        std::vector<unsigned char> bytes;
    };

    bool Fail(const std::string& message);
    bool EncodePending(bool last);
    bool AddSound();
    void TakePages(void* stream, bool flush, bool video);
    void Clear();

    std::string mPath;
    std::string mError;
    TMovieEncoderOptions mOptions;
    int mWidth = 0;
    int mHeight = 0;
    int mFrameWidth = 0;
    int mFrameHeight = 0;
    void* mEncoder = nullptr; // th_enc_ctx
    void* mVideo = nullptr;   // ogg_stream_state
    // The picture waiting to be encoded (the last one must be flagged as last), as Y, Cb, Cr planes.
    std::vector<uint8_t> mPlanes[3];
    bool mHavePending = false;
    int64_t mFrames = 0;
    // Header pages (written first, in this order), then data pages merged by time.
    std::vector<TPage> mHeaderPages;
    std::vector<TPage> mDataPages;
    double mLastVideoTime = 0.0;
};

// Encodes a list of equally sized pictures (ARGB words, width × height each) into a movie.
bool EncodeMovie(const std::string& path, int width, int height, const std::vector<std::vector<uint32_t>>& frames,
                 const TMovieEncoderOptions& options, std::string& error);
