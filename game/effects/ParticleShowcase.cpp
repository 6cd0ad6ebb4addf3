// The particle showcase: three pools, a timetable of triggers and a click handler.
#include "game/effects/ParticleShowcase.h"

#include "base/Log.h"
#include "window/WindowStyle.h"

#include <cmath>

// Matches this class's id (the address of Create) or any id the window base accepts.
TWindow* SParticleShowcase::Create() {
    return new SParticleShowcase();
}

const char* SParticleShowcase::GetClassName() const {
    return "SParticleShowcase";
}

bool SParticleShowcase::IsKindOf(ClassId classId) const {
    return classId == &SParticleShowcase::Create || TWindow::IsKindOf(classId);
}

void SParticleShowcase::Init(const TWindowStyle& style) {
    TWindow::Init(style);
    // A failed load is only logged and the window stays up; a pool whose description failed keeps
    // empty systems from the first failure on, so it shows nothing when triggered.
    if (!LoadEffects())
        Log("ERROR: ParticleShowcase: a particle description did not load");
}

void SParticleShowcase::PostChildrenInit(const TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    // Ticks every kTickMs (20 ms), and each OnAnimate runs exactly one Tick, so every timetable
    // step below is counted in 20 ms ticks.
    ScheduleAnimation(kTickMs, true, true, false);
}

bool SParticleShowcase::LoadEffects() {
    // Ring sizes decide how long a started effect lives before its system is restarted. Shine
    // starts every 3 ticks, so each of its 10 systems comes round again after 30 ticks (600 ms).
    // Stars start every 15 ticks, so each of their 20 systems comes round after 300 ticks (6 s),
    // sooner with clicks.
    mStars.Create(20);
    mSparks.Create(10);
    mShine.Create(10);
    mTicks = 0;
    // Kept in separate flags rather than one && chain so that every pool is loaded even after an
    // earlier one fails.
    bool stars = mStars.Load("particles/spinstars.lua");
    bool sparks = mSparks.Load("particles/click.lua");
    bool shine = mShine.Load("particles/shine.lua");
    return stars && sparks && shine;
}

void SParticleShowcase::Tick() {
    const float w = static_cast<float>(Width()), h = static_cast<float>(Height());
    // Left third: a ball pops at one of three places every 300 ms.
    if (mTicks % 15 == 0) {
        // place runs 0, 1, 2 at ticks 0, 15, 30. Place 2, for example, gives x = 0.26 w and y =
        // 0.65 h.
        const int place = (mTicks / 15) % 3;
        mStars.Trigger(w * (0.10f + 0.08f * static_cast<float>(place)),
                       h * (0.35f + 0.15f * static_cast<float>(place)));
    }
    // Middle: a click every 400 ms, on a zigzag.
    if (mTicks % 20 == 5) {
        // Fires at ticks 5, 25, 45, 65 with place 0 to 3. x alternates between 0.42 w and 0.47 w,
        // and y steps 0.30, 0.43, 0.56, 0.69 of the height.
        const int place = (mTicks / 20) % 4;
        mSparks.Trigger(w * (0.42f + 0.05f * static_cast<float>(place % 2)),
                        h * (0.30f + 0.13f * static_cast<float>(place)));
    }
    // Right third: the shine runs round a circle, one start every 60 ms.
    if (mTicks % 3 == 0) {
        // The angle grows 0.09 rad per tick, so starts are 0.27 rad apart and one lap takes about
        // 70 ticks (1.4 s). The path is an ellipse around (0.78 w, 0.5 h) with radii 0.12 w and
        // 0.16 h.
        const float angle = static_cast<float>(mTicks) * 0.09f;
        mShine.Trigger(w * 0.78f + w * 0.12f * std::cos(angle), h * 0.5f + h * 0.16f * std::sin(angle));
    }
    // Stepped after the triggers, so a system started this tick already advances by one tick.
    mStars.Update(kTickMs);
    mSparks.Update(kTickMs);
    mShine.Update(kTickMs);
    // Counted last, so the first tick is tick 0 and fires both stars and shine.
    ++mTicks;
}

void SParticleShowcase::DrawEffects(TPoint origin) {
    const float x = static_cast<float>(origin.x), y = static_cast<float>(origin.y);
    // Draw order puts shine at the bottom and sparks on top.
    mShine.Draw(x, y);
    mStars.Draw(x, y);
    mSparks.Draw(x, y);
}

void SParticleShowcase::Draw() {
    TRect screen = GetScreenRect();
    DrawEffects(TPoint{screen.left, screen.top});
}

bool SParticleShowcase::OnAnimate() {
    Tick();
    return true;
}

bool SParticleShowcase::OnMouseDown(TPoint point) {
    // A click takes the next system of each ring, so it also moves the indexes that the timetable
    // uses.
    mSparks.Trigger(static_cast<float>(point.x), static_cast<float>(point.y));
    mStars.Trigger(static_cast<float>(point.x), static_cast<float>(point.y));
    return true;
}

int SParticleShowcase::LiveCount() const {
    return mStars.LiveCount() + mSparks.LiveCount() + mShine.LiveCount();
}
