// SBall: a ball of the ring puzzle, a picture window with its kind, cover, hover highlight, selection and idle
// animation, and the bookkeeping the board keeps on it (its path index on each link).
#pragma once

#include "window/Image.h"

#include <array>
#include <memory>
#include <string>

class TAnimatedSprite;
class TTexture;

class SBall : public TImage {
public:
    static constexpr int kEditorKind = -1;
    static constexpr int kColourKinds = 6;
    static constexpr int kKindCount = 11;
    static constexpr int kLinkCount = 10;
    // Ball pictures are drawn 40 × 40; a ball whose picture is missing keeps that size so it can still be held.
    static constexpr int kBallSize = 40;
    // Where hidden balls wait to be refilled.
    static constexpr TPoint kOffBoard{-100, -100};

    // The class identity: a factory that builds an editor ball.
    static TWindow* Create();
    SBall(int kind, bool mini);
    ~SBall() override;

    const char* GetClassName() const override;
    bool IsKindOf(ClassId classId) const override;
    // The ball, its idle animation, its cover, the selection and the highlight, in that order.
    void Draw() override;
    // Moves the window by (dx, dy) from its current corner.
    virtual void MoveBy(int dx, int dy);

    void SetKind(int kind);
    int GetKind() const { return mKind; }
    bool IsBonus() const { return mIsBonus; }
    bool IsMini() const { return mMini; }
    // Colour balls (kinds 0 to 5) can match.
    bool IsColour() const { return mKind >= 0 && mKind < kColourKinds; }

    // The idle animation (none for bonus balls); played on request.
    void SetOverlay(const std::string& name);
    void PlayOverlay();
    const std::string& GetOverlay() const { return mOverlay; }
    bool IsOverlayShown() const { return !mOverlay.empty() && mOverlayShown; }
    int GetOverlayPlays() const { return mOverlayPlays; }

    // The cover picture; a ball is dressed while its cover shows.
    void SetWearImage(const std::string& name);
    const std::string& GetWearImage() const { return mWearName; }
    void SetDressed(bool dressed);
    bool IsDressed() const { return mDressed; }

    // The alpha of the ball and of everything drawn on it.
    void SetAlpha(float alpha);
    float GetAlpha() const { return TImage::GetAlpha(); }
    // Shown balls are drawn and hit; hidden ones wait off the board.
    void Show(bool shown);
    bool IsShown() const { return HasFlag(kWindowEnabled); }

    TPoint GetCorner() const { return TPoint{GetFrame().left, GetFrame().top}; }
    void SetCorner(TPoint corner) { SetPosition(corner.x, corner.y); }
    TPoint GetCentre() const { return TPoint{GetFrame().left + Width() / 2, GetFrame().top + Height() / 2}; }

    // Board bookkeeping.
    int GetLinkIndex(int link) const { return mLinkIndex[link]; }
    void SetLinkIndex(int link, int index) { mLinkIndex[link] = index; }
    bool IsPlaced() const { return mPlaced; }
    void SetPlaced(bool placed) { mPlaced = placed; }
    bool IsHighlighted() const { return mHighlighted; }
    void SetHighlighted(bool on) { mHighlighted = on; }
    bool IsSelected() const { return mSelected; }
    // A held ball shows its turning selection ring.
    void SetSelected(bool on);
    const std::shared_ptr<TAnimatedSprite>& GetSelectionSprite() const { return mSelectionSprite; }
    bool IsAppearing() const { return mAppearing; }
    void SetAppearing(bool on) { mAppearing = on; }
    bool IsTriggered() const { return mTriggered; }
    void SetTriggered(bool on) { mTriggered = on; }
    // Fading out: popped and not yet hidden.
    bool IsVanishing() const { return !mAppearing && GetAlpha() < 1.0f; }
    // The ball's place in the board's list of all balls.
    int GetBoardIndex() const { return mBoardIndex; }
    void SetBoardIndex(int index) { mBoardIndex = index; }

    // The picture name of a kind (normal or mini table); empty for kinds outside the tables.
    static const char* ImageName(int kind, bool mini);

private:
    void DrawCentred(const std::shared_ptr<TTexture>& texture) const;

    int mKind = kEditorKind;
    bool mMini = false;
    bool mIsBonus = false;
    std::shared_ptr<TTexture> mHighlight;
    std::shared_ptr<TTexture> mWear;
    std::string mWearName;
    bool mDressed = false;
    // The idle and selection animations are named here and drawn by the sprite library once it is in.
    std::string mOverlay;
    bool mOverlayShown = true;
    int mOverlayPlays = 0;
    std::string mSelection;
    // The turning ring drawn while the ball is held, made when the ball is first held; the still ring stands in
    // when the animation is missing.
    std::shared_ptr<TAnimatedSprite> mSelectionSprite;
    std::shared_ptr<TTexture> mSelectionPicture;
    bool mSelected = false;
    std::array<int, kLinkCount> mLinkIndex{};
    bool mPlaced = false;
    bool mHighlighted = false;
    bool mAppearing = true;
    bool mTriggered = false;
    int mBoardIndex = -1;
};
