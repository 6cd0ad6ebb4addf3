// TAnimatedSprite: a sprite that shows an animated texture and plays its script. The sprite owns a script
// host (made when it first plays) with the animation library and the sprite's own functions; each Play runs
// one function of the script as a coroutine task on the sprite's clock.
#pragma once

#include "sprites/Sprite.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TAnimatedTexture;
class TClock;
class TScript;
class TSpriteTask;
class TTaskList;

class TAnimatedSprite : public TSprite {
public:
    static std::shared_ptr<TSprite> ClassId();

    // Use CreateAnimatedSprite.
    explicit TAnimatedSprite(int layer);
    ~TAnimatedSprite() override;

    const char* ClassName() const override { return "TAnimatedSprite"; }
    bool IsKindOf(TSpriteClassId id) const override { return id == &TAnimatedSprite::ClassId || TSprite::IsKindOf(id); }
    // An animated texture becomes the sprite's animation as well.
    void SetDrawable(std::shared_ptr<TTexture> drawable) override;
    TRect GetRect(const TDrawRecord& parent) const override;

    // Runs the named global function of the animation script as a new task; the previous task ends.
    void Play(const std::string& function = "DoAnim");
    // The clock that times the script's waits (null: the platform clock); the owning window sets its layer's.
    void SetClock(const TClock* clock);
    const TClock* GetClock() const { return mClock; }
    // The task list the script's task runs in (null: the program's main task list).
    void SetTaskList(TTaskList* tasks) { mTasks = tasks; }
    // Pauses or resumes the task; depth ≠ 0 reaches animated children with depth − 1 (-1: all descendants).
    void Pause(bool pause, int depth);
    // This sprite's task runs, or (depth ≠ 0) an animated child's does, with depth − 1.
    bool IsPlaying(int depth) const;

    // GetAnimatedTexture and show it; false (drawable unchanged) when it cannot be loaded.
    bool Load(const std::string& name, const std::string& imageName = "", const std::string& maskName = "");
    // -1 (none) to the frame count − 1; other values are ignored.
    void SetCurrentFrame(int index);
    int GetCurrentFrame() const { return mCurrentFrame; }
    const std::shared_ptr<TAnimatedTexture>& GetAnimatedTexture() const { return mAnimation; }
    // The script host, null before the first Play.
    TScript* GetScriptHost() const { return mScript.get(); }
    const std::shared_ptr<TSpriteTask>& GetTask() const { return mTask; }

    // The engine's random numbers for the script's "Random" (the engine sets its generator).
    static void SetRandomSource(std::function<uint32_t()> source);
    static uint32_t NextRandom();

protected:
    void DrawDrawable(const TDrawRecord& combined) override;

private:
    friend class TAnimatedSpriteScript;
    // The script host with the library and the sprite's functions; false when the library cannot run.
    bool MakeScriptHost();
    // The animation's file, for the script host's log lines.
    std::string AnimationName() const;
    // Runs the animation's script text once per animation shown.
    void RunAnimationScript();

    int mCurrentFrame = -1;
    std::shared_ptr<TAnimatedTexture> mAnimation;
    std::weak_ptr<TAnimatedTexture> mScriptRunFor; // Whose script text the host has run
    const TClock* mClock = nullptr;
    TTaskList* mTasks = nullptr;
    std::shared_ptr<TScript> mScript;
    std::shared_ptr<TSpriteTask> mTask;
    std::shared_ptr<TSpriteTask> mRetiredTask; // The task the last Play ended
};

// A new animated sprite on a layer, showing nothing until it loads an animation.
std::shared_ptr<TAnimatedSprite> CreateAnimatedSprite(int layer);
