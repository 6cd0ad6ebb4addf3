// Animated sprites: the script host, playing, pausing and the sprite's frame.
#include "sprites/AnimatedSprite.h"

#include "base/Log.h"
#include "base/MersenneTwister.h"
#include "script/Script.h"
#include "sprites/AnimatedSpriteScript.h"
#include "sprites/AnimatedTexture.h"
#include "sprites/AnimationLibrary.h"
#include "sprites/SpriteTask.h"
#include "tasks/TaskHost.h"
#include "tasks/TaskList.h"

#include <lua.hpp>

namespace {

std::function<uint32_t()>& RandomSource() {
    static std::function<uint32_t()> source;
    return source;
}

// Without the engine's generator (tools, tests) the sprites share one of their own.
TMersenneTwister& OwnRandom() {
    static TMersenneTwister generator;
    return generator;
}

} // namespace

std::shared_ptr<TSprite> TAnimatedSprite::ClassId() {
    return CreateAnimatedSprite(0);
}

std::shared_ptr<TAnimatedSprite> CreateAnimatedSprite(int layer) {
    return std::make_shared<TAnimatedSprite>(layer);
}

TAnimatedSprite::TAnimatedSprite(int layer) : TSprite(layer, nullptr) {}

// The task may outlive the sprite in its list: it lets go of the script state before the state closes.
TAnimatedSprite::~TAnimatedSprite() {
    for (const auto& task : {mTask, mRetiredTask})
        if (task)
            task->Detach();
    mTask.reset();
    mRetiredTask.reset();
    mScript.reset();
}

void TAnimatedSprite::SetRandomSource(std::function<uint32_t()> source) {
    RandomSource() = std::move(source);
}

uint32_t TAnimatedSprite::NextRandom() {
    return RandomSource() ? RandomSource()() : OwnRandom().Next();
}

void TAnimatedSprite::SetDrawable(std::shared_ptr<TTexture> drawable) {
    mAnimation = AssetCast<TAnimatedTexture>(drawable);
    TSprite::SetDrawable(std::move(drawable));
}

bool TAnimatedSprite::Load(const std::string& name, const std::string& imageName, const std::string& maskName) {
    auto animation = ::GetAnimatedTexture(name, imageName, maskName);
    if (!animation)
        return false;
    SetDrawable(animation);
    return true;
}

void TAnimatedSprite::SetCurrentFrame(int index) {
    int count = mAnimation ? mAnimation->FrameCount() : 0;
    if (index < -1 || index >= count)
        return;
    mCurrentFrame = index;
    mAnimation->SetCurrentFrame(index);
}

void TAnimatedSprite::SetClock(const TClock* clock) {
    mClock = clock;
    if (mTask)
        mTask->SetClock(clock);
}

// The animated texture is shared: it shows this sprite's frame while this sprite draws.
void TAnimatedSprite::DrawDrawable(const TDrawRecord& combined) {
    if (mAnimation)
        mAnimation->SetCurrentFrame(mCurrentFrame);
    TSprite::DrawDrawable(combined);
}

TRect TAnimatedSprite::GetRect(const TDrawRecord& parent) const {
    if (mAnimation)
        mAnimation->SetCurrentFrame(mCurrentFrame);
    return TSprite::GetRect(parent);
}

std::string TAnimatedSprite::AnimationName() const {
    if (!mAnimation || mAnimation->GetFileName().empty())
        return "(animation script)";
    return mAnimation->GetFileName();
}

bool TAnimatedSprite::MakeScriptHost() {
    // Animation scripts are data: a budget per call, a memory cap, no package, io or os.
    mScript = std::make_shared<TScript>(TScriptKind::kData, AnimationName());
    lua_State* L = mScript->GetState();
    std::string_view library = AnimationLibrarySource();
    if (luaL_loadbuffer(L, library.data(), library.size(), "=animation library") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        Log("Lua error: %s", lua_tostring(L, -1));
        lua_pop(L, 1);
        mScript.reset();
        return false;
    }
    TAnimatedSpriteScript::Register(*this, L);
    return true;
}

void TAnimatedSprite::RunAnimationScript() {
    if (!mAnimation || mScriptRunFor.lock() == mAnimation)
        return;
    mScriptRunFor = mAnimation;
    mScript->SetDataName(AnimationName());
    mScript->DoLuaString(mAnimation->GetScript(), "@" + AnimationName());
}

void TAnimatedSprite::Play(const std::string& function) {
    if (!mScript && !MakeScriptHost())
        return;
    RunAnimationScript();
    if (mTask) {
        // Its list lets it go at the next pass; its coroutine may be the one calling us, so we hold it till then.
        mTask->End();
        mRetiredTask = std::move(mTask);
    }
    auto task = std::make_shared<TSpriteTask>(mScript->GetState());
    task->SetClock(mClock);
    TTaskList* tasks = mTasks;
    if (!tasks && TTaskHost::Current())
        tasks = TTaskHost::Current()->MainTaskList();
    if (tasks)
        tasks->Add(task);
    else
        Log("ERROR: animated sprite has no task list to play %s in", function.c_str());
    mTask = task;
    task->Start(function);
}

void TAnimatedSprite::Pause(bool pause, int depth) {
    if (mTask)
        mTask->SetPaused(pause);
    if (depth == 0)
        return;
    for (const auto& child : GetChildren())
        if (child->IsKindOf(&TAnimatedSprite::ClassId))
            static_cast<TAnimatedSprite&>(*child).Pause(pause, depth - 1);
}

bool TAnimatedSprite::IsPlaying(int depth) const {
    if (mTask && mTask->IsRunning())
        return true;
    if (depth == 0)
        return false;
    for (const auto& child : GetChildren())
        if (child->IsKindOf(&TAnimatedSprite::ClassId) &&
            static_cast<const TAnimatedSprite&>(*child).IsPlaying(depth - 1))
            return true;
    return false;
}
