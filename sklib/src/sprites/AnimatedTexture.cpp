// Animated textures: finding and reading the animation file, loading its image, drawing one frame.
#include "sprites/AnimatedTexture.h"
#include "base/TextCase.h"

#include "base/Log.h"
#include "files/AssetManager.h"
#include "files/File.h"
#include "files/FileIndex.h"
#include "sprites/AnimationReader.h"
#include "sprites/Sprite.h"

#include <algorithm>
#include <cctype>

namespace {

// The name itself, else with ".xml", else with ".anm"; empty when none exists.
std::string FindAnimationFile(const std::string& name) {
    // "walk.xml" is found as it is, while "walk" tries "walk", then "walk.xml", then "walk.anm". A
    // file named exactly as given wins over one with an added extension.
    for (const std::string& candidate : {name, name + ".xml", name + ".anm"})
        if (FileExists(candidate))
            return candidate;
    return "";
}

// Everything up to and including the last "/" or "\".
std::string FolderOf(const std::string& file) {
    // "art/walk.xml" gives "art/". A bare "walk.xml" gives "", so images are then looked up by
    // their own names.
    size_t slash = file.find_last_of("/\\");
    return slash == std::string::npos ? "" : file.substr(0, slash + 1);
}

} // namespace

TAnimatedTexture::TAnimatedTexture() : TTexture(TTextureData::kAlpha) {}

std::string TAnimatedTexture::MakeCacheKey(const std::string& name, const std::string& imageName,
                                           const std::string& maskName) {
    // The overrides are part of the key. "walk" with no overrides ("walk::") and "walk" with image
    // "red.png" ("walk:red.png:") are cached as separate textures.
    return name + ":" + imageName + ":" + maskName;
}

bool TAnimatedTexture::Load(const std::string& name, const std::string& imageName, const std::string& maskName) {
    std::string file = FindAnimationFile(name);
    if (file.empty()) {
        Log("ERROR: animation %s not found", name.c_str());
        return false;
    }
    std::string bytes, fault;
    if (!ReadWholeFile(file, kFileReadBinary, bytes, kMaxAnimationFileSize, fault)) {
        Log("ERROR: animation file %s %s", file.c_str(), fault.c_str());
        return false;
    }
    TAnimationRecord record;
    bool read = false;
    // The reader is chosen by the found file's extension, ignoring case. A file found under the
    // bare name with any other extension is logged and refused.
    if (EndsWithNoCase(file, ".xml"))
        read = animfile::ReadXml(bytes, file, record);
    else if (EndsWithNoCase(file, ".anm"))
        read = animfile::ReadBinary(bytes, file, record);
    else
        Log("ERROR: animation file %s is neither .xml nor .anm", file.c_str());
    if (!read)
        return false;
    if (!imageName.empty())
        record.imageName = imageName;
    if (!maskName.empty())
        record.maskName = maskName;
    if (!LoadRecord(std::move(record), FolderOf(file)))
        return false;
    mFileName = file;
    return true;
}

bool TAnimatedTexture::LoadRecord(TAnimationRecord record, const std::string& folder) {
    mRecord = std::move(record);
    // A freshly loaded record has no current frame, so Width and Height report 0 and Draw draws
    // nothing until SetCurrentFrame picks one.
    mCurrentFrame = -1;
    mWidest = mTallest = 0;
    // The largest width and the largest height may come from different frames. Both are computed
    // before the image check, so they hold even when the image fails to load.
    for (const TAnimationFrame& frame : mRecord.frames) {
        mWidest = std::max(mWidest, frame.w);
        mTallest = std::max(mTallest, frame.h);
    }
    if (mRecord.imageName.empty()) {
        Log("ERROR: animation %s names no image", mRecord.name.c_str());
        return false;
    }
    const std::string& mask = mRecord.maskName;
    // The first try looks for image and mask inside the animation file's folder. An empty mask
    // stays empty rather than becoming the folder path.
    if (Data().Load(folder + mRecord.imageName, mask.empty() ? "" : folder + mask))
        return true;
    // The second try uses the bare names as the record gives them. It is skipped for an empty
    // folder because the first try already used exactly those names.
    if (!folder.empty() && Data().Load(mRecord.imageName, mask))
        return true;
    Log("ERROR: animation %s: image %s cannot be loaded", mRecord.name.c_str(), mRecord.imageName.c_str());
    return false;
}

void TAnimatedTexture::SetCurrentFrame(int index) {
    // -1 clears the frame. Any other index outside 0..FrameCount()-1, such as 5 with five frames,
    // leaves the current frame as it was.
    if (index >= -1 && index < FrameCount())
        mCurrentFrame = index;
}

const TAnimationFrame* TAnimatedTexture::GetFrame(int index) const {
    return index >= 0 && index < FrameCount() ? &mRecord.frames[static_cast<size_t>(index)] : nullptr;
}

TRect TAnimatedTexture::GetFrameRect(int index) const {
    const TAnimationFrame* frame = GetFrame(index);
    // Right and bottom lie one past the frame: x 10 and w 20 give left 10 and right 30. An unknown
    // index gives an all-zero rectangle.
    return frame ? TRect{frame->x, frame->y, frame->x + frame->w, frame->y + frame->h} : TRect{};
}

TPoint TAnimatedTexture::GetRegistration(int index) const {
    const TAnimationFrame* frame = GetFrame(index);
    return frame ? TPoint{frame->regX, frame->regY} : TPoint{};
}

int TAnimatedTexture::Width() const {
    const TAnimationFrame* frame = GetFrame(mCurrentFrame);
    return frame ? frame->w : 0;
}

int TAnimatedTexture::Height() const {
    const TAnimationFrame* frame = GetFrame(mCurrentFrame);
    return frame ? frame->h : 0;
}

void TAnimatedTexture::FrameMatrix(int index, int flips, float out[6]) const {
    const TAnimationFrame* frame = GetFrame(index);
    const float identity[6] = {1, 0, 0, 1, 0, 0};
    std::copy(identity, identity + 6, out);
    if (!frame)
        return;
    // A flip mirrors the registration point inside the frame: w 32 with regX 8 becomes 24 under a
    // horizontal flip.
    float regX = static_cast<float>(flips & TDrawRecord::kFlipHorizontal ? frame->w - frame->regX : frame->regX);
    float regY = static_cast<float>(flips & TDrawRecord::kFlipVertical ? frame->h - frame->regY : frame->regY);
    const float registration[6] = {1, 0, 0, 1, -regX, -regY};
    if (!frame->HasXform()) {
        std::copy(registration, registration + 6, out);
        return;
    }
    // [a b; c d] with (e, f): x' = a·x + c·y + e, y' = b·x + d·y + f.
    MultiplyMatrix(registration, frame->xform, out);
}

// The frame's rectangle of the image, moved to its registration point and xform, then the record's transform;
// a source rectangle already in the record is taken inside the frame.
void TAnimatedTexture::Draw(const TDrawRecord& record) {
    const TAnimationFrame* frame = GetFrame(mCurrentFrame);
    if (!frame)
        return;
    TDrawRecord draw = record;
    float local[6], outer[6];
    FrameMatrix(mCurrentFrame, record.flags, local);
    RecordMatrix(record, outer);
    // The frame's own placement comes first and the record's transform second. The kMatrix flag
    // set below marks draw.matrix as the matrix to use, the way RecordMatrix reads it.
    MultiplyMatrix(local, outer, draw.matrix);
    draw.flags |= TDrawRecord::kMatrix | TDrawRecord::kSourceRect;

    TRect source = GetFrameRect(mCurrentFrame);
    // A caller's source rectangle is relative to the frame. Frame (10,10,42,42) with source
    // (4,4,100,100) gives (14,14,110,110), which is clipped to (14,14,42,42). A clip to nothing
    // draws nothing.
    if (record.flags & TDrawRecord::kSourceRect) {
        TRect inner{source.left + record.source.left, source.top + record.source.top, source.left + record.source.right,
                    source.top + record.source.bottom};
        source = TRect{std::max(source.left, inner.left), std::max(source.top, inner.top),
                       std::min(source.right, inner.right), std::min(source.bottom, inner.bottom)};
        if (source.IsEmpty())
            return;
    }
    draw.source = source;

    // The frame's alpha, clamped to 0..1, scales the record's alpha byte and leaves the colour
    // bits alone. Byte 200 at frame alpha 0.5 gives 100, rounded to nearest.
    float alpha = static_cast<float>(record.color >> 24) * std::clamp(frame->alpha, 0.0f, 1.0f);
    draw.color = (record.color & 0x00ffffffu) | (static_cast<uint32_t>(alpha + 0.5f) << 24);
    TTexture::Draw(draw);
}

std::shared_ptr<TAnimatedTexture> GetAnimatedTexture(const std::string& name, const std::string& imageName,
                                                     const std::string& maskName) {
    std::string key = TAnimatedTexture::MakeCacheKey(name, imageName, maskName);
    TAssetManager& cache = GetAssetManager();
    if (auto texture = AssetCast<TAnimatedTexture>(cache.Find(key)))
        return texture;
    auto texture = std::make_shared<TAnimatedTexture>();
    // A failed load is not cached, so every later call for the same key reads the file again and
    // logs the error again.
    if (!texture->Load(name, imageName, maskName))
        return nullptr;
    texture->SetCacheKey(key);
    cache.Register(key, texture);
    return texture;
}
