// The player's clock starts at Start; picture k is due k / rate seconds later. Every idle tick decodes up to the
// picture due, converts and uploads only the last of them, and draws it with the texts as a frame of its own.
#include "movie/MoviePlayer.h"

#include "base/CurrentInstance.h"
#include "base/Log.h"
#include "config/StringTable.h"
#include "movie/MovieHost.h"
#include "movie/YuvConverter.h"
#include "platform/VirtualKeys.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "sound/Sound.h"
#include "sound/SoundData.h"
#include "sound/SoundInstance.h"
#include "sound/SoundManager.h"
#include "text/TextBlock.h"
#include "text/TextStyle.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

constexpr const char* kFlashPrefix = "FLASH_";
// The sound may drift from the clock by this much before the picture follows it.
constexpr int64_t kSoundDriftMs = 120;

} // namespace

TMoviePlayer::TMoviePlayer(std::string fileName, TMovieHost& host) : mFileName(std::move(fileName)), mHost(host) {}

TMoviePlayer::~TMoviePlayer() {
    Stop();
}

TMoviePlayer* TMoviePlayer::Current() {
    return TCurrentInstance<TMoviePlayer>::Get();
}

// Movies are plain files: "assets/" + name first, then the name itself.
std::string TMoviePlayer::FindFile() const {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const fs::path& candidate : {fs::path("assets") / mFileName, fs::path(mFileName)})
        if (!mFileName.empty() && fs::is_regular_file(candidate, ec))
            return fs::absolute(candidate, ec).string();
    return {};
}

bool TMoviePlayer::Start(bool loop, bool translate, bool allowInput) {
    Stop();
    mHost.HideGameCursor(allowInput);
    mPath = FindFile();
    if (mPath.empty()) {
        Log("Movie %s: no such file in assets/ or as given", mFileName.c_str());
        mHost.RestoreGameCursor();
        return false;
    }
    if (!mDecoder.Open(mPath)) {
        mHost.RestoreGameCursor();
        return false;
    }
    mPixels.assign(static_cast<size_t>(mDecoder.Width()) * mDecoder.Height(), 0xff000000u);
    if (TRenderer::Current()) {
        mTexture = CreateTexture(mDecoder.Width(), mDecoder.Height(), false);
        if (!mTexture) {
            Log("Movie %s: no texture for its %dx%d pictures", mFileName.c_str(), mDecoder.Width(), mDecoder.Height());
            Release();
            mHost.RestoreGameCursor();
            return false;
        }
    }
    mLoop = loop;
    mAllowInput = allowInput;
    if (translate)
        Translate();
    mStarted = true;
    mFinished = false;
    mFramesDue = 0;
    mFramesShown = 0;
    TCurrentInstance<TMoviePlayer>::Enter(this);
    mHost.SuspendRender(true);
    StartSound();
    mStartTime = mHost.Now();
    Update();
    return true;
}

void TMoviePlayer::Stop() {
    if (!mStarted)
        return;
    mStarted = false;
    TCurrentInstance<TMoviePlayer>::Leave(this);
    Release();
    mHost.SuspendRender(false);
    mHost.RestoreScreen();
    mHost.RestoreGameCursor();
}

void TMoviePlayer::Release() {
    if (mSound)
        mSound->Stop();
    mSound.reset();
    mSoundAsset.reset();
    mTexts.clear();
    mTexture.reset();
    mDecoder.Close();
}

// The movie's variables: each listed name gets the text of the label of that name, then every label that
// begins with "FLASH_" gives the variable named by the rest of it.
void TMoviePlayer::Translate() {
    mVariables.clear();
    mLayouts.clear();
    TStringTable* strings = mHost.FindStringTable();
    std::vector<std::string> names = SplitTextVarNames(mDecoder.Comment("textvarnames"));
    for (const std::string& name : names)
        SetVariable(name, strings ? strings->GetString(name) : std::string());
    if (strings)
        for (const std::string& label : strings->LabelsWithPrefix(kFlashPrefix))
            SetVariable(label.substr(std::char_traits<char>::length(kFlashPrefix)), strings->GetString(label));

    // Listed names are drawn where their tag says, or along the bottom; others only where a tag places them.
    for (const auto& [name, text] : mVariables) {
        std::string tag = mDecoder.Comment("textvar." + name);
        TMovieTextVar layout = DefaultTextVar(mDecoder.Width(), mDecoder.Height());
        if (!tag.empty() && !ParseTextVar(tag, layout)) {
            Log("Movie %s: text variable %s has a broken layout \"%s\"", mFileName.c_str(), name.c_str(), tag.c_str());
            layout = DefaultTextVar(mDecoder.Width(), mDecoder.Height());
        }
        if (!tag.empty() || std::find(names.begin(), names.end(), name) != names.end())
            mLayouts[name] = layout;
    }
}

void TMoviePlayer::SetVariable(const std::string& name, const std::string& text) {
    if (!name.empty())
        mVariables[name] = text;
}

void TMoviePlayer::StartSound() {
    TSoundManager* manager = TSoundManager::Current();
    if (!mDecoder.HasVorbis() || !manager)
        return;
    // "::" names a plain disk file to the file layer.
    auto data = std::make_shared<TSoundData>();
    if (!data->Load("::" + mPath, true)) {
        Log("Movie %s: its sound cannot be played; the pictures play alone", mFileName.c_str());
        return;
    }
    data->SetGroup(TSoundManager::kGroupMusic);
    auto sound = std::make_shared<TSound>();
    sound->Setup(mPath, true, TSoundManager::kGroupMusic, std::move(data));
    mSound = sound->Play(mLoop);
    mSoundAsset = std::move(sound);
}

int64_t TMoviePlayer::Elapsed() {
    int64_t elapsed = static_cast<int64_t>(mHost.Now() - mStartTime);
    // The sound sets the pace while it plays: the clock follows it when they drift apart.
    if (mSound && !mSound->IsFinished() && !mLoop) {
        int64_t heard = static_cast<int64_t>(std::llround(mSound->Tell() * 1000.0));
        if (std::llabs(heard - elapsed) > kSoundDriftMs) {
            mStartTime = mHost.Now() - static_cast<uint64_t>(std::max<int64_t>(heard, 0));
            elapsed = heard;
        }
    }
    return elapsed;
}

bool TMoviePlayer::DecodeNext() {
    if (mDecoder.NextFrame())
        return true;
    if (!mLoop)
        return false;
    // Start over, with the clock going on from where the last picture's time ended.
    if (!mDecoder.Rewind() || !mDecoder.NextFrame())
        return false;
    return true;
}

void TMoviePlayer::Update(bool redraw) {
    if (!mStarted)
        return;
    if (!mFinished) {
        const double rate = mDecoder.FrameRate();
        const int64_t elapsed = Elapsed();
        // Picture k is due from k / rate; the movie ends when the last picture's time is over.
        const int64_t due = static_cast<int64_t>(std::floor(static_cast<double>(elapsed) * rate / 1000.0)) + 1;
        int decoded = 0;
        while (mFramesDue < due && decoded < kMaxFramesPerTick) {
            if (!DecodeNext()) {
                mFinished = true;
                break;
            }
            ++mFramesDue;
            ++decoded;
        }
        if (decoded > 0) {
            mFramesShown += decoded;
            ShowPicture();
        }
        if (!mFinished && mFramesDue < due) // Far behind: the lost time is given up
            mStartTime = mHost.Now() - static_cast<uint64_t>(std::llround((mFramesDue - 1) * 1000.0 / rate));
    }
    TRenderer* renderer = TRenderer::Current();
    if (mNewPicture || redraw || (renderer && renderer->IsFrameWanted()))
        Present();
}

void TMoviePlayer::ShowPicture() {
    ConvertYuvToArgb(mDecoder.Frame(), mPixels.data(), mDecoder.Width());
    if (mTexture)
        mTexture->Data().WritePixels(0, 0, mDecoder.Width(), mDecoder.Height(), mPixels.data(), mDecoder.Width());
    mNewPicture = true;
}

// The picture scaled to fit the display, centred, keeping its shape.
TRect TMoviePlayer::PictureRect() const {
    TRenderer* renderer = TRenderer::Current();
    TPoint size = renderer ? renderer->GetSize() : TPoint{mDecoder.Width(), mDecoder.Height()};
    const int w = std::max(mDecoder.Width(), 1), h = std::max(mDecoder.Height(), 1);
    const double scale = std::min(static_cast<double>(size.x) / w, static_cast<double>(size.y) / h);
    const int width = static_cast<int>(std::lround(w * scale)), height = static_cast<int>(std::lround(h * scale));
    const int left = (size.x - width) / 2, top = (size.y - height) / 2;
    return TRect{left, top, left + width, top + height};
}

void TMoviePlayer::Present() {
    TRenderer* renderer = TRenderer::Current();
    if (!renderer || !mTexture || !renderer->BeginDraw())
        return;
    mNewPicture = false;
    const TRect rect = PictureRect();
    const double scale = static_cast<double>(rect.Width()) / std::max(mDecoder.Width(), 1);
    if (mTexts.empty())
        for (const auto& [name, layout] : mLayouts) {
            TTextStyle style;
            style.font = layout.font;
            style.size = static_cast<float>(layout.size * scale);
            style.colour = layout.colour;
            style.flags = layout.align == 1   ? TTextStyle::kHAlignCenter
                          : layout.align == 2 ? TTextStyle::kHAlignRight
                                              : 0;
            const int width = std::max(1, static_cast<int>(std::lround(layout.width * scale)));
            const int height = std::max(1, static_cast<int>(std::lround(layout.height * scale)));
            mTexts.push_back(
                {layout, std::make_unique<TTextBlock>(mVariables[name], width, TPoint{width, height}, style)});
        }
    renderer->Clear(0xff000000u);
    if (renderer->Begin2d()) {
        renderer->FillRect(rect, 0xffffffffu, mTexture);
        for (TShownText& text : mTexts)
            text.block->Draw(*renderer, rect.left + static_cast<int>(std::lround(text.layout.x * scale)),
                             rect.top + static_cast<int>(std::lround(text.layout.y * scale)));
        renderer->End2d();
    }
    renderer->EndDraw(true);
}

bool TMoviePlayer::HandleInput(const TPlatformEvent& event) {
    if (!mStarted)
        return false;
    const bool key = event.kind == kEventKeyDown || event.kind == kEventKeyUp || event.kind == kEventChar;
    const bool button = event.kind == kEventLeftDown || event.kind == kEventLeftUp || event.kind == kEventOtherButton;
    if (!key && !button)
        return false; // Pointer moves reach the game; it does not draw while the movie plays
    if (mAllowInput && !mFinished) {
        const bool skipKey = event.kind == kEventKeyDown &&
                             (event.data == kVkEscape || event.data == kVkSpace || event.data == kVkReturn);
        if (skipKey || event.kind == kEventLeftDown)
            mFinished = true; // Players expect to skip a cut scene
    }
    return true;
}
