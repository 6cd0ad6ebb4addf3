// The functions a particle system's script state gets, and the compiler that turns rule expressions (numbers,
// member handles, number lists and operation nodes) into instructions, operands before their operation.
#include "particles/LuaParticleSystemScript.h"

#include "base/Log.h"
#include "particles/LuaParticleSystem.h"
#include "particles/ParticleRandom.h"
#include "script/EmbeddedScripts.h"
#include "script/LuaExport.h"
#include "script/Script.h"

#include <lua.hpp>

#include <cmath>
#include <cstdio>

namespace {

// The registry key of the member handles' metatable (also the global "ParticleMemberMT").
constexpr const char* kMemberMetatableKey = "skParticleMemberMT";

// The pointer is the light userdata that RegisterWithSystem stores as the closure's first upvalue,
// so this works only inside functions registered that way: Allocate, CompileParam and
// GetParticleMemberParts.
TLuaParticleSystem& SystemOf(lua_State* L) {
    return *static_cast<TLuaParticleSystem*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// Turns a relative index into an absolute one, so it still names the same value after later
// pushes. Positive indices and pseudo-indices (the registry and below) come back unchanged.
// Example: with 5 values on the stack, -1 becomes 5 - 1 + 1 = 5.
int AbsoluteIndex(lua_State* L, int index) {
    return index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + index + 1;
}

// A member handle: 32 bits, the base in the low half and the size in the high half.
bool ReadMemberHandle(lua_State* L, int index, int& base, int& size) {
    // The payload is read only after three checks pass: it is full userdata, it is exactly four
    // bytes, and it has a metatable. lua_getmetatable pushes that metatable only when it answers
    // true.
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(uint32_t) || !lua_getmetatable(L, index))
        return false;
    lua_getfield(L, LUA_REGISTRYINDEX, kMemberMetatableKey);
    // The pushed metatable must be the registry's handle metatable by raw identity. Both tables
    // are popped either way, leaving the stack as it was.
    bool handle = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    if (!handle)
        return false;
    uint32_t word = *static_cast<const uint32_t*>(lua_touserdata(L, index));
    // The low half is read as a signed 16-bit value and the high half as unsigned. Example: word
    // 0x00030005 gives base 5 and size 3.
    base = static_cast<int16_t>(word & 0xffffu);
    size = static_cast<int>(word >> 16);
    return true;
}

void Alert(lua_State* L, const std::string& text) {
    // The message goes to the script's global _ALERT when that is a function, and otherwise to the
    // log.
    lua_getglobal(L, "_ALERT");
    if (lua_isfunction(L, -1)) {
        lua_pushstring(L, text.c_str());
        if (lua_pcall(L, 1, 0, 0) == 0)
            return;
    }
    // This pops whatever is on top: either the non-function _ALERT value, or the error value pcall
    // left when the handler failed. In both cases the message then goes to the log.
    lua_pop(L, 1);
    Log("Lua error: %s", text.c_str());
}

void Append(TLuaParticleSystem& system, std::shared_ptr<TParticleFunction> operation, int count,
            std::vector<uint8_t> sizes = {}) {
    // Instructions are appended in post order, so each operation comes after the instructions that
    // push its operands. count is how many stack values it consumes, and sizes holds their float
    // counts.
    system.CompileStream().push_back(
        TParticleInstruction{std::move(operation), static_cast<uint8_t>(count), std::move(sizes)});
}

// A table without "cmd" whose list elements are all numbers: a constant of 2 to 4 floats, nothing otherwise.
// Answers false when some element is not a number (the table is then an "fVec" node).
bool CompileNumberList(lua_State* L, TLuaParticleSystem& system, int index, int& resultSize) {
    // Every element is checked, but only the first four are kept. So an all-number list longer
    // than four answers true and emits nothing.
    const int n = static_cast<int>(lua_objlen(L, index));
    float values[4] = {};
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, index, i);
        bool number = lua_type(L, -1) == LUA_TNUMBER;
        if (number && i <= 4)
            values[i - 1] = static_cast<float>(lua_tonumber(L, -1));
        // The element is popped before the early return so the stack stays balanced on both paths.
        lua_pop(L, 1);
        if (!number)
            return false;
    }
    resultSize = 0;
    // Example: {1,2,3} appends FPush<3> and reports size 3. {7} or {} answer true with size 0 and
    // append no instruction.
    if (n >= 2 && n <= 4) {
        Append(system, MakeParticleConstant(values, n), 0);
        resultSize = n;
    }
    return true;
}

// An operation node: its operands compiled by the script's CompileParameters, then the operation itself.
int CompileOperation(lua_State* L, TLuaParticleSystem& system, const std::string& name, int operands) {
    // The operands are compiled first, by the script's CompileParameters, so their instructions
    // come before this operation's. lua_call is unprotected, so a script error there raises
    // through this function.
    lua_getglobal(L, "CompileParameters");
    lua_pushvalue(L, operands);
    lua_call(L, 1, 1);
    // The operand count is the length of the operands value, not of the returned table. An
    // operands value that is not a table means zero operands.
    const int count = lua_istable(L, operands) ? static_cast<int>(lua_objlen(L, operands)) : 0;
    std::vector<uint8_t> sizes(static_cast<size_t>(count), 0);
    // When CompileParameters returns something other than a table, every operand size stays 0.
    // Each size that is read is narrowed to 8 bits.
    if (lua_istable(L, -1))
        for (int i = 1; i <= count; ++i) {
            lua_rawgeti(L, -1, i);
            sizes[static_cast<size_t>(i - 1)] = static_cast<uint8_t>(lua_tointeger(L, -1));
            lua_pop(L, 1);
        }
    // Pops the CompileParameters result, which brings the stack back to its height on entry.
    lua_pop(L, 1);

    // An unknown name alerts and answers size 0, and no operation is appended for it.
    std::shared_ptr<TParticleFunction> operation = system.MakeOperation(name);
    if (!operation) {
        Alert(L, "Type not found: " + name);
        return 0;
    }
    // The instruction stores its argument count as uint8_t, which is why more than 255 operands
    // are refused.
    if (count > 255) {
        Alert(L, "Too many operands for " + name);
        return 0;
    }
    // The operation derives its size from its operands. Example: add on two 3-float operands
    // reports 3.
    const int resultSize = operation->ResultSize(count, sizes.data());
    Append(system, std::move(operation), count, std::move(sizes));
    return resultSize;
}

int CompileValue(lua_State* L, TLuaParticleSystem& system, int index) {
    // The index is made absolute because the getfield calls below push values and would shift a
    // relative index.
    index = AbsoluteIndex(L, index);
    switch (lua_type(L, index)) {
    case LUA_TNUMBER: {
        float value = static_cast<float>(lua_tonumber(L, index));
        Append(system, MakeParticleConstant(&value, 1), 0);
        return 1;
    }
    case LUA_TUSERDATA: {
        int base = 0, size = 0;
        // Userdata that is not a member handle compiles to nothing and returns size 0, without an
        // alert.
        if (!ReadMemberHandle(L, index, base, size))
            return 0;
        auto read = MakeParticleMemberRead(base, size);
        // MakeParticleMemberRead refuses negative bases and sizes outside 1 to 4, and only this
        // case alerts.
        if (!read) {
            Alert(L, "Bad particle member");
            return 0;
        }
        Append(system, std::move(read), 0);
        return size;
    }
    case LUA_TTABLE: {
        // A table with a string "cmd" is an operation node. Any other table is either a number
        // list or, when some element is not a number, an fVec node whose operands are the table
        // itself.
        lua_getfield(L, index, "cmd");
        std::string name = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        if (name.empty()) {
            int resultSize = 0;
            if (CompileNumberList(L, system, index, resultSize))
                return resultSize;
            return CompileOperation(L, system, "fVec", index);
        }
        lua_getfield(L, index, "params");
        // params sits on top, so its absolute index is the top. Setting the top to operands - 1
        // then removes params together with anything the compile left above it.
        const int operands = lua_gettop(L);
        int resultSize = CompileOperation(L, system, name, operands);
        lua_settop(L, operands - 1);
        return resultSize;
    }
    // Nil, strings, booleans and functions compile to nothing and report size 0.
    default:
        return 0;
    }
}

// Keeps only the first argument, compiles it into the system's stream and returns its float count
// to the script. The count is 0 when nothing was compiled or compiling failed.
int CompileParam(lua_State* L) {
    lua_settop(L, 1);
    lua_pushinteger(L, CompileValue(L, SystemOf(L), 1));
    return 1;
}

int Allocate(lua_State* L) {
    TLuaParticleSystem& system = SystemOf(L);
    // n defaults to 0. A negative base from system.Allocate means the request was refused, and it
    // raises a Lua error.
    int n = static_cast<int>(luaL_optinteger(L, 1, 0));
    int base = system.Allocate(n);
    if (base < 0)
        return luaL_error(L, "Allocate(%d): a particle of more than %d floats is refused", n,
                          TLuaParticleSystem::kMaxStride);
    // The handle packs the base into the low 16 bits and the low 16 bits of n into the high half.
    // It gets the registry metatable, so ReadMemberHandle accepts it. Example: base 4 and n 3 give
    // 0x00030004.
    auto* word = static_cast<uint32_t*>(lua_newuserdata(L, sizeof(uint32_t)));
    *word = (static_cast<uint32_t>(base) & 0xffffu) | (static_cast<uint32_t>(n & 0xffff) << 16);
    lua_getfield(L, LUA_REGISTRYINDEX, kMemberMetatableKey);
    lua_setmetatable(L, -2);
    return 1;
}

// Returns base and size as two integers, and raises a Lua error for anything that is not a handle.
int GetParticleMemberParts(lua_State* L) {
    int base = 0, size = 0;
    if (!ReadMemberHandle(L, 1, base, size))
        return luaL_error(L, "GetParticleMemberParts: not a particle member");
    lua_pushinteger(L, base);
    lua_pushinteger(L, size);
    return 2;
}

void RegisterWithSystem(lua_State* L, const char* name, lua_CFunction function, TLuaParticleSystem& system) {
    // Only a raw pointer to the system is kept as the upvalue, so the system has to outlive every
    // call through these globals.
    lua_pushlightuserdata(L, &system);
    lua_pushcclosure(L, function, 1);
    lua_setglobal(L, name);
}

} // namespace

void OpenParticleScript(TLuaParticleSystem& system, TScript& script) {
    lua_State* L = script.GetState();
    // The operations' script functions: each builds an expression node named after itself.
    for (const TParticleFunctionName& entry : ParticleFunctionNames()) {
        // Only entries marked scriptFunction get a Lua function. Each one passes its own name and
        // its varargs table to the script's CreateValue.
        if (!entry.scriptFunction)
            continue;
        char text[160];
        std::snprintf(text, sizeof text, "function %s(...) return CreateValue('%s',arg); end", entry.name, entry.name);
        script.DoLuaString(text);
    }
    lua_newtable(L);
    // One table is both stored in the registry under the key and exposed as the global
    // ParticleMemberMT. The duplicate gives setfield and setglobal one copy each.
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kMemberMetatableKey);
    lua_setglobal(L, "ParticleMemberMT");

    ExportMethod(L, "SetRendererOption1", &system, &TLuaParticleSystem::SetRendererOption1);
    ExportMethod(L, "SetNumParticles", &system, &TLuaParticleSystem::SetNumParticles);
    ExportMethod(L, "_SetTexture", &system, &TLuaParticleSystem::SetTextureByName);
    ExportMethod(L, "CreateParticles", &system, &TLuaParticleSystem::CreateParticles);
    RegisterWithSystem(L, "Allocate", Allocate, system);
    // Both ends are floored before an integer is drawn between them. Example: 1.7 and 4.2 become 1
    // and 4.
    ExportFunction<double, double, double>(L, "RandomRange", [](double lo, double hi) {
        return static_cast<double>(
            TParticleRandom::Range(static_cast<int64_t>(std::floor(lo)), static_cast<int64_t>(std::floor(hi))));
    });
    ExportFunction<double>(L, "RandomFloat", [] { return static_cast<double>(TParticleRandom::NextUnit()); });
    RegisterWithSystem(L, "CompileParam", CompileParam, system);
    RegisterWithSystem(L, "GetParticleMemberParts", GetParticleMemberParts, system);
    ExportMethod(L, "AccumulateInitStream", &system, &TLuaParticleSystem::AccumulateInitStream);
    ExportMethod(L, "AccumulateAnimStream", &system, &TLuaParticleSystem::AccumulateAnimStream);
    ExportMethod(L, "Done", &system, &TLuaParticleSystem::Done);

    // The library runs last, so every global registered above already exists when it executes.
    RunParticleChunk(script, std::string(ParticleLibrarySource()), "particles.lua");
}

bool CallParticleUpdate(TScript& script, double seconds) {
    lua_State* L = script.GetState();
    const int top = lua_gettop(L);
    lua_getglobal(L, "Update");
    // A state without a global Update function counts as success. The stack returns to its
    // starting height on every path.
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, top);
        return true;
    }
    lua_pushnumber(L, seconds);
    // The call takes one argument and returns no results, and code 0 means success.
    const int code = script.RunFunction(1, 0);
    lua_settop(L, top);
    return code == 0;
}

bool RunParticleChunk(TScript& script, const std::string& chunk, const std::string& name) {
    lua_State* L = script.GetState();
    const int top = lua_gettop(L);
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), name.c_str()) != 0) {
        // A load failure alerts with Lua's own message, or "cannot load" plus the name when there
        // is none. The stack is then restored and the function answers false without running
        // anything.
        Alert(L, lua_tostring(L, -1) ? lua_tostring(L, -1) : "cannot load " + name);
        lua_settop(L, top);
        return false;
    }
    // A failure was logged by the script host, naming the file.
    int code = script.RunFunction(0, 0);
    lua_settop(L, top);
    return code == 0;
}
