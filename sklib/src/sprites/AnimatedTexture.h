// TAnimatedTexture: one image holding many frames, with the animation record read from its animation file.
// Drawing shows the current frame: its rectangle of the image, placed by its registration point, its xform
// and its alpha. Shared through the asset cache like every texture.
#pragma once

#include "render/Texture.h"
#include "sprites/AnimationRecord.h"

#include <memory>
#include <string>

class TAnimatedTexture : public TTexture {
public:
    static std::shared_ptr<TAsset> ClassId() { return std::make_shared<TAnimatedTexture>(); }
    // Larger animation files are refused unread.
    static constexpr size_t kMaxAnimationFileSize = 16u << 20;

    TAnimatedTexture();

    const char* ClassName() const override { return "TAnimatedTexture"; }
    bool IsKindOf(TAssetClassId id) const override {
        return id == &TAnimatedTexture::ClassId || TTexture::IsKindOf(id);
    }
    // Draws the current frame (nothing when there is none).
    void Draw(const TDrawRecord& record) override;
    // The current frame's size; 0 when there is no current frame.
    int Width() const override;
    int Height() const override;

    // Reads the animation file (name, name + ".xml" or name + ".anm") and loads its image with alpha, from the
    // file's folder, else by the bare image name. Non-empty image and mask names replace the file's.
    bool Load(const std::string& name, const std::string& imageName, const std::string& maskName);
    // Takes a record that is already read and loads its image (tests, tools): folder ends in "/" or is empty.
    bool LoadRecord(TAnimationRecord record, const std::string& folder);

    // -1 (none) to FrameCount() − 1; other values are ignored.
    void SetCurrentFrame(int index);
    int GetCurrentFrame() const { return mCurrentFrame; }
    int FrameCount() const { return static_cast<int>(mRecord.frames.size()); }
    // The frame's record; null out of range.
    const TAnimationFrame* GetFrame(int index) const;
    TRect GetFrameRect(int index) const;
    TPoint GetRegistration(int index) const;
    const std::string& GetScript() const { return mRecord.script; }
    // The animation file it was read from (empty for a record handed over whole).
    const std::string& GetFileName() const { return mFileName; }
    const TAnimationRecord& GetRecord() const { return mRecord; }
    int WidestFrame() const { return mWidest; }
    int TallestFrame() const { return mTallest; }
    // The corners of frame `index` in the sprite's own coordinates, before the record's transform: the
    // frame's rectangle moved by its registration point (mirrored by the flips) and its xform.
    void FrameMatrix(int index, int flips, float out[6]) const;

    // The cache key of an animation with given image and mask names.
    static std::string MakeCacheKey(const std::string& name, const std::string& imageName, const std::string& maskName);

private:
    TAnimationRecord mRecord;
    std::string mFileName;
    int mCurrentFrame = -1;
    int mWidest = 0;
    int mTallest = 0;
};

// The animation "name" with its image (empty names: those in the file), shared under its cache key; empty
// (logged) when the file or its image cannot be read.
std::shared_ptr<TAnimatedTexture> GetAnimatedTexture(const std::string& name, const std::string& imageName = "",
                                                     const std::string& maskName = "");
