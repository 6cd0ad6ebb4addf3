// Messages as script values: a full userdata owning a TMessage, whose fields "type" and "name" scripts read;
// and TLuaMessageWrapper, the TMessage that carries such a value through the window manager and back.
#pragma once

#include "window/Message.h"

#include <memory>

struct lua_State;
class TLuaObjectWrapper;

// Registers "skMessageMetatable" ("__index" and "__gc") in the registry.
void OpenMessageValues(lua_State* L);
// Pushes the message as a script value: the wrapped value itself for a TLuaMessageWrapper, else a new
// userdata that owns the message.
void PushMessageValue(lua_State* L, std::unique_ptr<TMessage> message);
// The message of a script message value, or null.
TMessage* ToMessage(lua_State* L, int index);

class TLuaMessageWrapper : public TMessage {
public:
    // Takes the script message value at the index; copies its kind, name and target.
    TLuaMessageWrapper(lua_State* L, int index);
    ~TLuaMessageWrapper() override;
    void PushWrapped(lua_State* L) const;

private:
    std::unique_ptr<TLuaObjectWrapper> mValue;
};
