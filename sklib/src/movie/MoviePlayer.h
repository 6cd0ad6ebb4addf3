// TMoviePlayer: plays one Ogg Theora movie over the whole display for splash screens and cut scenes. While it
// plays the game does not draw, its input is blocked or taken by the movie, and its cursor is hidden; Stop puts
// everything back. Pictures are decoded on the main thread's idle ticks at the movie's own rate, drawn
// letterboxed with the movie's named texts from the string table, and the movie's Vorbis sound plays as music.
#pragma once

#include "base/PlatformEvent.h"
#include "base/Types.h"
#include "movie/MovieDecoder.h"
#include "movie/MovieTextVar.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TMovieHost;
class TSound;
class TSoundInstance;
class TTextBlock;
class TTexture;

class TMoviePlayer {
public:
    // How far behind the picture may fall before the clock gives up the lost time (pictures decoded per tick).
    static constexpr int kMaxFramesPerTick = 8;

    TMoviePlayer(std::string fileName, TMovieHost& host);
    ~TMoviePlayer();
    TMoviePlayer(const TMoviePlayer&) = delete;
    TMoviePlayer& operator=(const TMoviePlayer&) = delete;

    // The started player (the most recent one), or null when none plays.
    static TMoviePlayer* Current();

    // Starts the movie: looped or once; with translate its named texts are filled from the string table; with
    // allowInput Escape, Space, Return or a click end it. False (with a log line) leaves nothing behind.
    bool Start(bool loop, bool translate, bool allowInput);
    // True from Start until the last picture of a movie that does not loop has had its time, or input ended it.
    bool IsPlaying() const { return mStarted && !mFinished; }
    bool IsStarted() const { return mStarted; }
    // Ends the movie and gives the display, the input and the cursor back to the game.
    void Stop();

    // An idle tick (or a redraw, which draws the picture again): shows the picture due now.
    void Update(bool redraw = false);
    // Input while the movie is started: true when the movie took it and the game must not see it.
    bool HandleInput(const TPlatformEvent& event);

    // What the movie was handed: its named variables and their texts.
    const std::map<std::string, std::string>& Variables() const { return mVariables; }
    // The file found by Start.
    const std::string& ResolvedPath() const { return mPath; }
    // Pictures shown since Start (counting repeats of a loop).
    int64_t FramesShown() const { return mFramesShown; }
    // The picture shown last, as ARGB words (movie width × height).
    const std::vector<uint32_t>& Picture() const { return mPixels; }
    int Width() const { return mDecoder.Width(); }
    int Height() const { return mDecoder.Height(); }
    bool HasSound() const { return mSound != nullptr; }

private:
    struct TShownText {
        TMovieTextVar layout;
        std::unique_ptr<TTextBlock> block;
    };

    std::string FindFile() const;
    void Translate();
    void SetVariable(const std::string& name, const std::string& text);
    void StartSound();
    // The movie's time in milliseconds, from the sound while it plays, else from the clock.
    int64_t Elapsed();
    bool DecodeNext();
    void ShowPicture();
    void Present();
    TRect PictureRect() const;
    void Release();

    std::string mFileName;
    TMovieHost& mHost;
    TMovieDecoder mDecoder;
    std::string mPath;
    bool mStarted = false;
    bool mFinished = false;
    bool mLoop = false;
    bool mAllowInput = false;
    uint64_t mStartTime = 0;
    // Pictures decoded since the clock's start (a loop goes on counting), and since Start.
    int64_t mFramesDue = 0;
    int64_t mFramesShown = 0;
    bool mNewPicture = false;
    std::vector<uint32_t> mPixels;
    std::shared_ptr<TTexture> mTexture;
    std::map<std::string, std::string> mVariables;
    std::map<std::string, TMovieTextVar> mLayouts;
    std::vector<TShownText> mTexts;
    std::shared_ptr<TSound> mSoundAsset;
    std::shared_ptr<TSoundInstance> mSound;
};
