// TMovieDecoder: reads an Ogg file and decodes its Theora pictures one after another. Knows the movie's size,
// frame rate and comment tags, and whether a Vorbis sound rides along (the sound itself is played from the same
// file by the sound manager). Refuses, with one log line, files that are broken, cut short, without Theora or
// with pictures larger than kMaxSide.
#pragma once

#include "movie/YuvFrame.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TMovieDecoder {
public:
    static constexpr int kMaxSide = 4096;

    TMovieDecoder();
    ~TMovieDecoder();
    TMovieDecoder(const TMovieDecoder&) = delete;
    TMovieDecoder& operator=(const TMovieDecoder&) = delete;

    // Opens the file and reads its headers; false (logged) when it cannot be played.
    bool Open(const std::string& path);
    // Back to the first picture.
    bool Rewind();
    // Lets go of the file.
    void Close();

    // Decodes the next picture; false at the end of the movie. A repeated picture keeps the previous one.
    bool NextFrame();
    // The picture decoded last (valid until the next call).
    const TYuvFrame& Frame() const { return mFrame; }
    // How many pictures NextFrame has answered since the start.
    int64_t FramesDecoded() const { return mFramesDecoded; }

    int Width() const { return mFrame.pictureWidth; }
    int Height() const { return mFrame.pictureHeight; }
    // Pictures per second.
    double FrameRate() const { return mFrameRate; }
    bool HasVorbis() const { return mHasVorbis; }
    const std::string& Path() const { return mPath; }
    // The value of the comment tag "key=value" (the key compared without case), empty when there is none.
    std::string Comment(const std::string& key) const;
    const std::vector<std::pair<std::string, std::string>>& Comments() const { return mComments; }

private:
    struct TState;

    bool ReadHeaders();
    bool CheckEnding();
    // Feeds the next chunk of the file to the page reader; false at the end of the file.
    bool ReadChunk();

    std::unique_ptr<TState> mState;
    std::FILE* mFile = nullptr;
    std::string mPath;
    TYuvFrame mFrame;
    double mFrameRate = 0.0;
    bool mHasVorbis = false;
    bool mHavePicture = false;
    bool mEnded = false;
    int64_t mFramesDecoded = 0;
    std::vector<std::pair<std::string, std::string>> mComments;
};
