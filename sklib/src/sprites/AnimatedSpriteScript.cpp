// The sprite's script functions. The waiting ones ("WaitLuaNextFrame", "Die") yield the coroutine, so they
// are plain C closures over the sprite; the rest go through the engine's argument adapters.
#include "sprites/AnimatedSpriteScript.h"

#include "script/LuaExport.h"
#include "sprites/AnimatedSprite.h"
#include "sprites/AnimatedTexture.h"
#include "sprites/SpriteTask.h"

#include <lua.hpp>

namespace {

TAnimatedSprite& SpriteOf(lua_State* L) {
    return *static_cast<TAnimatedSprite*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// The sprite's task when the caller is its coroutine; null for calls from elsewhere.
TSpriteTask* TaskOf(TAnimatedSprite& sprite, lua_State* L) {
    const auto& task = sprite.GetTask();
    return task && task->GetThread() == L && !task->IsFinished() ? task.get() : nullptr;
}

// WaitLuaNextFrame(ms): the task sleeps ms on the sprite's clock (without a number: until resumed), then the
// coroutine yields.
int WaitLuaNextFrame(lua_State* L) {
    TAnimatedSprite& sprite = SpriteOf(L);
    if (TSpriteTask* task = TaskOf(sprite, L))
        task->Wait(lua_isnumber(L, 1) ? static_cast<int64_t>(lua_tonumber(L, 1)) : -1);
    return lua_yield(L, 0);
}

// Die(): the task ends; the coroutine is left where it stands.
int Die(lua_State* L) {
    TAnimatedSprite& sprite = SpriteOf(L);
    if (TSpriteTask* task = TaskOf(sprite, L)) {
        task->End();
        return lua_yield(L, 0);
    }
    if (sprite.GetTask())
        sprite.GetTask()->End();
    return 0;
}

void RegisterClosure(lua_State* L, TAnimatedSprite& sprite, const char* name, lua_CFunction function) {
    lua_pushlightuserdata(L, &sprite);
    lua_pushcclosure(L, function, 1);
    lua_setglobal(L, name);
}

} // namespace

void TAnimatedSpriteScript::Register(TAnimatedSprite& sprite, lua_State* L) {
    TAnimatedSprite* s = &sprite;
    RegisterClosure(L, sprite, "WaitLuaNextFrame", WaitLuaNextFrame);
    RegisterClosure(L, sprite, "Die", Die);
    ExportFunction<void, int>(L, "SetCurrentFrame", [s](int index) { s->SetCurrentFrame(index); });
    ExportFunction<void, bool, int>(L, "Pause", [s](bool pause, int depth) { s->Pause(pause, depth); });
    ExportFunction<bool, int>(L, "IsPlaying", [s](int depth) { return s->IsPlaying(depth); });
    ExportFunction<bool, std::string, std::string, std::string>(
        L, "Load", [s](std::string name, std::string image, std::string mask) { return s->Load(name, image, mask); });
    ExportFunction<std::string>(L, "GetScript", [s]() {
        return s->GetAnimatedTexture() ? s->GetAnimatedTexture()->GetScript() : std::string();
    });
    ExportFunction<void, float>(L, "SetAlpha", [s](float alpha) { s->SetAlpha(alpha); });
    ExportFunction<void, int>(L, "SetLayer", [s](int layer) { s->SetLayer(layer); });
    // The parent may hold the last reference: the sprite (and its script state) stays until the step ends.
    ExportFunction<void, lua_State*>(L, "RemoveSprite", [s](lua_State* state) {
        if (TSpriteTask* task = TaskOf(*s, state))
            task->KeepUntilStepEnds(s->shared_from_this());
        s->RemoveFromParent();
    });
    // a + (next random number modulo (b − a)); a itself when b ≤ a.
    ExportFunction<int, int, int>(L, "Random", [](int a, int b) {
        if (b <= a)
            return a;
        int64_t range = static_cast<int64_t>(b) - a;
        return static_cast<int>(a + static_cast<int64_t>(TAnimatedSprite::NextRandom() % range));
    });
}
