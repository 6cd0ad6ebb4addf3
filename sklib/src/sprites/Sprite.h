// TSprite: a node of a tree of moving pictures. Each sprite carries a transform record, an alpha, a layer and
// an optional drawable (a texture or an animated texture) and draws its children around it: negative layers
// below its own picture, the others above. Sprites are shared; a child knows its parent without owning it.
#pragma once

#include "base/Types.h"
#include "render/DrawRecord.h"

#include <memory>
#include <vector>

class TTexture;
class TSprite;
using TSpriteClassId = std::shared_ptr<TSprite> (*)();

class TSprite : public std::enable_shared_from_this<TSprite> {
public:
    static std::shared_ptr<TSprite> ClassId();

    // Use CreateSprite: sprites live in shared references.
    TSprite(int layer, std::shared_ptr<TTexture> drawable);
    TSprite(const TSprite&) = delete;
    TSprite& operator=(const TSprite&) = delete;

    virtual const char* ClassName() const { return "TSprite"; }
    virtual bool IsKindOf(TSpriteClassId id) const { return id == &TSprite::ClassId; }
    // Detaches every child (their parent link is cleared).
    virtual ~TSprite();
    // Draws the sprite and, while depth > 0, its children (depth − 1 each) under the parent's record.
    virtual void DrawSprite(const TDrawRecord& parent, int depth);
    // Takes the child out of the children; false when it is not one of them.
    virtual bool RemoveChild(TSprite* child);
    // The screen rectangle the sprite's own picture covers under the parent's record (empty without one).
    virtual TRect GetRect(const TDrawRecord& parent) const;
    virtual void SetDrawable(std::shared_ptr<TTexture> drawable);
    // Orders the children by layer, ascending; equal layers keep their order.
    virtual void SortChildren();

    // Appends the child (taking it from its old parent first) and re-sorts; nothing when it is already ours.
    void AddChild(const std::shared_ptr<TSprite>& child);
    // Changes the layer and lets the parent re-sort.
    void SetLayer(int layer);
    int GetLayer() const { return mLayer; }
    // Takes the sprite out of its parent's children (nothing without a parent).
    void RemoveFromParent();

    // The transform record.
    void SetPosition(float x, float y) { mRecord.position = TVec2{x, y}; }
    TVec2 GetPosition() const { return mRecord.position; }
    void SetScale(float x, float y) { mRecord.scale = TVec2{x, y}; }
    TVec2 GetScale() const { return mRecord.scale; }
    // Radians, clockwise on the screen.
    void SetRotation(float radians) { mRecord.rotation = radians; }
    float GetRotation() const { return mRecord.rotation; }
    // 0 (invisible) to 1; multiplies the parent's.
    void SetAlpha(float alpha);
    float GetAlpha() const { return mAlpha; }
    // TDrawRecord::kFlipHorizontal and kFlipVertical; XORed with the parent's.
    void SetFlip(bool horizontal, bool vertical);
    int GetFlips() const { return mRecord.flags & (TDrawRecord::kFlipHorizontal | TDrawRecord::kFlipVertical); }
    // A renderer blend mode, or -1 to take the parent's.
    void SetBlendMode(int mode) { mRecord.blendMode = mode; }
    int GetBlendMode() const { return mRecord.blendMode; }
    // The colour the picture is tinted with (RGB of an ARGB word; the alpha stays the sprite's).
    void SetColor(uint32_t rgb) { mRecord.color = (mRecord.color & 0xff000000u) | (rgb & 0x00ffffffu); }
    void SetVisible(bool visible) { mVisible = visible; }
    bool IsVisible() const { return mVisible; }
    const TDrawRecord& GetRecord() const { return mRecord; }

    const std::shared_ptr<TTexture>& GetDrawable() const { return mDrawable; }
    TSprite* GetParent() const { return mParent; }
    const std::vector<std::shared_ptr<TSprite>>& GetChildren() const { return mChildren; }

    // The record a child is drawn with: own matrix times the parent's, alphas multiplied, flips XORed, the
    // blend mode inherited when our own is -1.
    TDrawRecord Combine(const TDrawRecord& parent) const;

    // Sprites alive in the process.
    static int LiveCount();
    // A small white picture shared by all sprites (plain rectangles); dropped when the last sprite goes.
    static std::shared_ptr<TTexture> GetDefaultTexture();

protected:
    // Draws the drawable with the combined record (animated sprites set their frame first).
    virtual void DrawDrawable(const TDrawRecord& combined);

private:
    bool mVisible = true;
    int mLayer = 0;
    float mAlpha = 1.0f;
    TSprite* mParent = nullptr;
    std::shared_ptr<TTexture> mDrawable;
    TDrawRecord mRecord;
    std::vector<std::shared_ptr<TSprite>> mChildren;
};

// A new sprite on a layer, showing the drawable (or nothing).
std::shared_ptr<TSprite> CreateSprite(int layer, std::shared_ptr<TTexture> drawable = nullptr);

// The matrix {a, b, c, d, tx, ty} a record stands for: its own matrix, or scale, then rotation, then position.
void RecordMatrix(const TDrawRecord& record, float out[6]);
// first, then second: out(p) = second(first(p)).
void MultiplyMatrix(const float first[6], const float second[6], float out[6]);
