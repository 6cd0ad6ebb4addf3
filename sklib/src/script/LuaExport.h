// Exporting engine operations to scripts: each exported global is a closure of one argument adapter per
// operation signature, with a userdata holding the operation as its single upvalue. Arguments are read in
// order from 1; missing ones read as empty text, 0, false or null.
#pragma once

#include "script/LuaTable.h"
#include "script/WideString.h"

#include <lua.hpp>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace luaexport {

template <class T> struct TArg;

template <> struct TArg<std::string> {
    static std::string Read(lua_State* L, int i) { return ToEngineText(L, i); }
};
template <> struct TArg<const std::string&> : TArg<std::string> {};
template <> struct TArg<std::u16string> {
    static std::u16string Read(lua_State* L, int i) {
        std::u16string text;
        ToWideString(L, i, text);
        return text;
    }
};
template <> struct TArg<const std::u16string&> : TArg<std::u16string> {};
template <> struct TArg<double> {
    static double Read(lua_State* L, int i) { return lua_isnumber(L, i) ? lua_tonumber(L, i) : 0.0; }
};
template <> struct TArg<float> {
    static float Read(lua_State* L, int i) { return static_cast<float>(TArg<double>::Read(L, i)); }
};
template <> struct TArg<int> {
    static int Read(lua_State* L, int i) { return static_cast<int>(TArg<double>::Read(L, i)); }
};
template <> struct TArg<bool> {
    static bool Read(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
};
// Tables and functions arrive as registry handles (null when the argument is of another type).
template <> struct TArg<std::shared_ptr<TLuaTable>> {
    static std::shared_ptr<TLuaTable> Read(lua_State* L, int i) {
        if (!lua_istable(L, i))
            return nullptr;
        lua_pushvalue(L, i);
        return std::make_shared<TLuaTable>(L);
    }
};
template <> struct TArg<std::shared_ptr<TLuaFunction>> {
    static std::shared_ptr<TLuaFunction> Read(lua_State* L, int i) {
        if (!lua_isfunction(L, i))
            return nullptr;
        lua_pushvalue(L, i);
        return std::make_shared<TLuaFunction>(L);
    }
};
// The raw state, for operations that look at the stack themselves.
template <> struct TArg<lua_State*> {
    static lua_State* Read(lua_State* L, int) { return L; }
};

inline int Push(lua_State* L, const std::string& s) {
    lua_pushlstring(L, s.data(), s.size());
    return 1;
}
inline int Push(lua_State* L, const std::u16string& s) {
    PushWideString(L, s);
    return 1;
}
inline int Push(lua_State* L, bool b) {
    lua_pushboolean(L, b);
    return 1;
}
template <class N, std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, bool>, int> = 0>
int Push(lua_State* L, N n) {
    lua_pushnumber(L, static_cast<lua_Number>(n));
    return 1;
}

template <class R, class... Args> using TOperation = std::function<R(Args...)>;

// The userdata upvalue: the operation, destroyed when the closure is collected.
template <class R, class... Args> int Collect(lua_State* L) {
    static_cast<TOperation<R, Args...>*>(lua_touserdata(L, 1))->~TOperation<R, Args...>();
    return 0;
}

template <class R, class... Args, size_t... I>
int Invoke(lua_State* L, TOperation<R, Args...>& op, std::index_sequence<I...>) {
    // Arguments are read before the call, in order, each from its own stack slot.
    std::tuple<std::decay_t<Args>...> values{TArg<Args>::Read(L, static_cast<int>(I) + 1)...};
    if constexpr (std::is_void_v<R>) {
        std::apply(op, std::move(values));
        return 0;
    } else {
        return Push(L, std::apply(op, std::move(values)));
    }
}

// The one adapter of a signature.
template <class R, class... Args> int Adapter(lua_State* L) {
    auto* op = static_cast<TOperation<R, Args...>*>(lua_touserdata(L, lua_upvalueindex(1)));
    return Invoke<R, Args...>(L, *op, std::index_sequence_for<Args...>{});
}

} // namespace luaexport

// Stores the operation as the global function of that name.
template <class R, class... Args>
void ExportFunction(lua_State* L, const char* name, std::type_identity_t<std::function<R(Args...)>> operation) {
    using TOp = luaexport::TOperation<R, Args...>;
    void* data = lua_newuserdata(L, sizeof(TOp));
    new (data) TOp(std::move(operation));
    lua_newtable(L);
    lua_pushcfunction(L, (&luaexport::Collect<R, Args...>));
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_pushcclosure(L, &luaexport::Adapter<R, Args...>, 1);
    lua_setglobal(L, name);
}

// Member operations of an object that outlives the script state.
template <class T, class R, class... Args>
void ExportMethod(lua_State* L, const char* name, T* object, R (T::*method)(Args...)) {
    ExportFunction<R, Args...>(
        L, name, [object, method](Args... args) -> R { return (object->*method)(std::forward<Args>(args)...); });
}
