// The message userdata and its wrapper.
#include "bindings/LuaMessage.h"

#include "script/LuaTable.h"

#include <lua.hpp>

namespace {

constexpr const char* kMetatable = "skMessageMetatable";

// The userdata holds only a pointer; the box owns the message until Collect deletes it.
struct TMessageBox {
    TMessage* message;
};

// No result when argument 1 is not a message userdata or the key is neither string nor number;
// "type" gives the kind as a number, "name" the name, any other key nil.
int Index(lua_State* L) {
    TMessage* message = ToMessage(L, 1);
    const char* field = lua_tostring(L, 2);
    if (!message || !field)
        return 0;
    if (std::string_view(field) == "type") {
        lua_pushnumber(L, message->GetKind());
        return 1;
    }
    if (std::string_view(field) == "name") {
        lua_pushlstring(L, message->GetName().data(), message->GetName().size());
        return 1;
    }
    lua_pushnil(L);
    return 1;
}

int Collect(lua_State* L) {
    auto* box = static_cast<TMessageBox*>(luaL_checkudata(L, 1, kMetatable));
    // The pointer is nulled so that a later Index on the same value finds no message and answers
    // nothing.
    delete box->message;
    box->message = nullptr;
    return 0;
}

} // namespace

void OpenMessageValues(lua_State* L) {
    luaL_newmetatable(L, kMetatable);
    lua_pushcfunction(L, Index);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, Collect);
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);
}

void PushMessageValue(lua_State* L, std::unique_ptr<TMessage> message) {
    // A wrapper pushes the script value it came from, so a script gets its own value back; the
    // wrapper itself is then freed with the unique_ptr.
    if (auto* wrapper = dynamic_cast<TLuaMessageWrapper*>(message.get())) {
        wrapper->PushWrapped(L);
        return;
    }
    auto* box = static_cast<TMessageBox*>(lua_newuserdata(L, sizeof(TMessageBox)));
    box->message = message.release();
    luaL_getmetatable(L, kMetatable);
    lua_setmetatable(L, -2);
}

TMessage* ToMessage(lua_State* L, int index) {
    // The metatable is compared with the registered one so that other userdata gives null; the two
    // pops happen only after lua_getmetatable has pushed one.
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
        return nullptr;
    luaL_getmetatable(L, kMetatable);
    bool isMessage = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return isMessage ? static_cast<TMessageBox*>(lua_touserdata(L, index))->message : nullptr;
}

// A value that is not a message userdata keeps kind 0, an empty name and the default target.
TLuaMessageWrapper::TLuaMessageWrapper(lua_State* L, int index) : TMessage(0, "") {
    if (TMessage* message = ToMessage(L, index)) {
        mKind = message->GetKind();
        mName = message->GetName();
        mTarget = message->GetTarget();
    }
    lua_pushvalue(L, index);
    mValue = std::make_unique<TLuaObjectWrapper>(L);
}

TLuaMessageWrapper::~TLuaMessageWrapper() = default;

void TLuaMessageWrapper::PushWrapped(lua_State* L) const {
    mValue->PushTo(L);
}
