// The functions an animated sprite gives its script ("SetCurrentFrame", "WaitLuaNextFrame", "Die", ...), each
// bound to the sprite.
#pragma once

struct lua_State;
class TAnimatedSprite;

class TAnimatedSpriteScript {
public:
    // Stores the sprite's functions as globals of the state.
    static void Register(TAnimatedSprite& sprite, lua_State* L);
};
