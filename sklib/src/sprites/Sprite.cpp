// Sprite trees: children kept sorted by layer, records combined down the tree, the live-sprite count.
#include "sprites/Sprite.h"

#include "render/Texture.h"
#include "sprites/AnimatedTexture.h"

#include <algorithm>
#include <cmath>

namespace {

// Counts sprites constructed and not yet destroyed. GetDefaultTexture creates its texture only
// while this count is above zero.
int sLiveSprites = 0;
std::shared_ptr<TTexture> sDefaultTexture;

uint32_t MultiplyColor(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t product = ((a >> shift) & 0xffu) * ((b >> shift) & 0xffu);
        // Each byte is multiplied as a fraction of 255 and rounded to nearest: 255 × 128 gives
        // 128, and 128 × 128 gives 64.
        out |= ((product + 127u) / 255u) << shift;
    }
    return out;
}

} // namespace

void RecordMatrix(const TDrawRecord& record, float out[6]) {
    // A record that already holds a matrix is taken whole, and its position, rotation and scale
    // are not consulted.
    if (record.flags & TDrawRecord::kMatrix) {
        std::copy(record.matrix, record.matrix + 6, out);
        return;
    }
    float cosR = 1.0f, sinR = 0.0f;
    if (record.rotation != 0.0f)
        cosR = std::cos(record.rotation), sinR = std::sin(record.rotation);
    // Scale comes first, then rotation, then position. Scale (2,3) with position (10,20) and no
    // rotation takes (1,1) to (12,23).
    out[0] = cosR * record.scale.x;
    out[1] = sinR * record.scale.x;
    out[2] = -sinR * record.scale.y;
    out[3] = cosR * record.scale.y;
    out[4] = record.position.x;
    out[5] = record.position.y;
}

void MultiplyMatrix(const float first[6], const float second[6], float out[6]) {
    float m[6];
    // The result applies first and then second: m[0] = s0·f0 + s2·f1 is x's coefficient in x'
    // after both steps.
    m[0] = second[0] * first[0] + second[2] * first[1];
    m[1] = second[1] * first[0] + second[3] * first[1];
    m[2] = second[0] * first[2] + second[2] * first[3];
    m[3] = second[1] * first[2] + second[3] * first[3];
    m[4] = second[0] * first[4] + second[2] * first[5] + second[4];
    m[5] = second[1] * first[4] + second[3] * first[5] + second[5];
    std::copy(m, m + 6, out);
}

std::shared_ptr<TSprite> TSprite::ClassId() {
    return CreateSprite(0, nullptr);
}

std::shared_ptr<TSprite> CreateSprite(int layer, std::shared_ptr<TTexture> drawable) {
    return std::make_shared<TSprite>(layer, std::move(drawable));
}

TSprite::TSprite(int layer, std::shared_ptr<TTexture> drawable) : mLayer(layer), mDrawable(std::move(drawable)) {
    ++sLiveSprites;
}

TSprite::~TSprite() {
    // Children may outlive this sprite through other references, and clearing their parent pointer
    // keeps them from pointing at it afterwards.
    for (auto& child : mChildren)
        child->mParent = nullptr;
    mChildren.clear();
    if (--sLiveSprites == 0)
        sDefaultTexture.reset();
}

int TSprite::LiveCount() {
    return sLiveSprites;
}

std::shared_ptr<TTexture> TSprite::GetDefaultTexture() {
    // The texture is made lazily and only while sprites exist, so it is not recreated once the
    // last sprite has released it.
    if (!sDefaultTexture && sLiveSprites > 0) {
        sDefaultTexture = CreateTexture(8, 8, true);
        uint32_t* pixels = nullptr;
        int pitch = 0;
        if (sDefaultTexture && sDefaultTexture->Lock(pixels, pitch, false)) {
            // pixels is a uint32_t pointer, so pitch counts pixels, not bytes. Only the first 8
            // pixels of each row are filled with 0xffffffff.
            for (int y = 0; y < 8; ++y)
                std::fill(pixels + y * pitch, pixels + y * pitch + 8, 0xffffffffu);
            sDefaultTexture->Unlock();
        }
    }
    return sDefaultTexture;
}

void TSprite::SetAlpha(float alpha) {
    // Values outside 0..1 are clamped first. Alpha 0.5 becomes byte 128, because 127.5 is rounded
    // up.
    mAlpha = std::clamp(alpha, 0.0f, 1.0f);
    mRecord.color = (mRecord.color & 0x00ffffffu) | (static_cast<uint32_t>(mAlpha * 255.0f + 0.5f) << 24);
}

void TSprite::SetFlip(bool horizontal, bool vertical) {
    mRecord.flags &= ~(TDrawRecord::kFlipHorizontal | TDrawRecord::kFlipVertical);
    mRecord.flags |= (horizontal ? TDrawRecord::kFlipHorizontal : 0) | (vertical ? TDrawRecord::kFlipVertical : 0);
}

void TSprite::SetDrawable(std::shared_ptr<TTexture> drawable) {
    mDrawable = std::move(drawable);
}

void TSprite::SortChildren() {
    // The sort is stable, so children on the same layer keep the order in which they were added,
    // and that is the order they are drawn in.
    std::stable_sort(mChildren.begin(), mChildren.end(),
                     [](const auto& a, const auto& b) { return a->mLayer < b->mLayer; });
}

void TSprite::AddChild(const std::shared_ptr<TSprite>& child) {
    if (!child || child->mParent == this || child.get() == this)
        return;
    // A sprite has at most one parent, so it leaves the old parent before it joins this one.
    if (child->mParent)
        child->mParent->RemoveChild(child.get());
    mChildren.push_back(child);
    SortChildren();
    child->mParent = this;
}

bool TSprite::RemoveChild(TSprite* child) {
    auto it = std::find_if(mChildren.begin(), mChildren.end(), [child](const auto& c) { return c.get() == child; });
    if (it == mChildren.end())
        return false;
    std::shared_ptr<TSprite> keep = std::move(*it); // The child may go with our reference: erase first
    mChildren.erase(it);
    keep->mParent = nullptr;
    return true;
}

void TSprite::RemoveFromParent() {
    if (mParent)
        mParent->RemoveChild(this);
}

void TSprite::SetLayer(int layer) {
    if (layer == mLayer)
        return;
    mLayer = layer;
    if (mParent)
        mParent->SortChildren();
}

TDrawRecord TSprite::Combine(const TDrawRecord& parent) const {
    TDrawRecord combined = parent;
    float own[6], outer[6];
    RecordMatrix(mRecord, own);
    RecordMatrix(parent, outer);
    MultiplyMatrix(own, outer, combined.matrix);
    const int flips = TDrawRecord::kFlipHorizontal | TDrawRecord::kFlipVertical;
    // Flips combine by exclusive or: a horizontally flipped child under a horizontally flipped
    // parent is drawn unflipped. The parent's other flags are dropped, and kMatrix marks the
    // combined matrix as final.
    combined.flags = ((mRecord.flags ^ parent.flags) & flips) | TDrawRecord::kMatrix;
    if (mRecord.flags & TDrawRecord::kSourceRect) {
        combined.flags |= TDrawRecord::kSourceRect;
        // Only the sprite's own source rectangle passes down. A parent's source rectangle is
        // dropped along with its flag.
        combined.source = mRecord.source;
    }
    combined.color = MultiplyColor(mRecord.color, parent.color);
    combined.blendMode = mRecord.blendMode == -1 ? parent.blendMode : mRecord.blendMode;
    return combined;
}

void TSprite::DrawDrawable(const TDrawRecord& combined) {
    if (mDrawable)
        mDrawable->Draw(combined);
}

// Children below zero go under the sprite's own picture, the rest over it.
void TSprite::DrawSprite(const TDrawRecord& parent, int depth) {
    if (!mVisible)
        return;
    TDrawRecord combined = Combine(parent);
    // A child may change the tree while it draws: walk a copy of the list.
    std::vector<std::shared_ptr<TSprite>> children;
    // depth limits how many levels are drawn. At 0 the sprite draws only itself; at 1 its children
    // draw too, but not theirs.
    if (depth > 0)
        children = mChildren;
    // find_if returns the first child on layer 0 or above. This splits the list correctly only
    // because the list is kept sorted by layer.
    auto above = std::find_if(children.begin(), children.end(), [](const auto& c) { return c->mLayer >= 0; });
    for (auto it = children.begin(); it != above; ++it)
        (*it)->DrawSprite(combined, depth - 1);
    DrawDrawable(combined);
    for (auto it = above; it != children.end(); ++it)
        (*it)->DrawSprite(combined, depth - 1);
}

TRect TSprite::GetRect(const TDrawRecord& parent) const {
    if (!mDrawable)
        return TRect{};
    TDrawRecord combined = Combine(parent);
    float matrix[6];
    float w = static_cast<float>(mDrawable->Width()), h = static_cast<float>(mDrawable->Height());
    // An animated texture's size is that of its current frame, placed by FrameMatrix just as Draw
    // places it, so the rectangle covers the frame as it is drawn.
    if (auto animated = AssetCast<TAnimatedTexture>(mDrawable)) {
        float local[6];
        animated->FrameMatrix(animated->GetCurrentFrame(), combined.flags, local);
        MultiplyMatrix(local, combined.matrix, matrix);
    } else {
        std::copy(combined.matrix, combined.matrix + 6, matrix);
    }
    if (w <= 0 || h <= 0)
        return TRect{};
    float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
    // The rectangle bounds all four transformed corners, so a rotated picture gets the upright
    // rectangle around it.
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, std::pair{w, 0.0f}, std::pair{w, h}, std::pair{0.0f, h}}) {
        float px = matrix[0] * x + matrix[2] * y + matrix[4], py = matrix[1] * x + matrix[3] * y + matrix[5];
        left = std::min(left, px), right = std::max(right, px);
        top = std::min(top, py), bottom = std::max(bottom, py);
    }
    // Rounding noise of the rotation must not widen the rectangle by a pixel.
    const float noise = 1e-3f;
    // A left edge at -0.0004 gives 0 rather than -1, and a right edge at 32.0004 gives 32 rather
    // than 33.
    return TRect{static_cast<int>(std::floor(left + noise)), static_cast<int>(std::floor(top + noise)),
                 static_cast<int>(std::ceil(right - noise)), static_cast<int>(std::ceil(bottom - noise))};
}
