// The window script: the type registry and the hand-over of messages and commands to the waiting script
// coroutine (the functions it exports to scripts are in WindowScriptExports.cpp).
#include "bindings/WindowScript.h"

#include "base/Log.h"
#include "bindings/LuaMessage.h"
#include "bindings/LuaStyleSource.h"
#include "config/Config.h"
#include "config/StringTable.h"
#include "controls/Button.h"
#include "controls/Text.h"
#include "controls/TextEdit.h"
#include "render/Renderer.h"
#include "script/EmbeddedScripts.h"
#include "script/LuaExport.h"
#include "script/LuaTable.h"
#include "tasks/TaskHost.h"
#include "window/Image.h"
#include "window/ModalWindow.h"
#include "window/SpriteWindow.h"
#include "window/Window.h"
#include "window/WindowHost.h"
#include "window/WindowManager.h"
#include "window/WindowStyle.h"

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>

namespace {

// The bindings the window manager keeps: they forward to the window script.
class TWindowScriptBindings : public TScriptBindings {
public:
    explicit TWindowScriptBindings(std::shared_ptr<TWindowScript> script) : mScript(std::move(script)) {}
    void DeliverMessage(std::unique_ptr<TMessage> message) override {
        mScript->DeliverToScript(std::move(message), nullptr);
    }
    void ResetParentStack(TWindow* top) override { mScript->ResetParentStack(top); }
    void RegisterWindowType(const std::string& name, ClassId classId) override {
        mScript->RegisterWindowType(name, classId);
    }
    void LuaAction(const std::string& buttonName, std::shared_ptr<TLuaFunction> command) override {
        mScript->LuaAction(buttonName, std::move(command));
    }
    void SetGlobalText(const std::string& name, const std::string& text) override {
        mScript->SetGlobalText(name, text);
    }
    TWindowScript* GetScript() override { return mScript.get(); }

private:
    std::shared_ptr<TWindowScript> mScript;
};

bool IsIdentifier(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

// The registry table of the coroutines that may wait (weak keys: a finished one is collected).
const char* const kWaitingCoroutines = "skWaitingCoroutines";

} // namespace

TWindowScript* TWindowScript::FromLua(lua_State* L) {
    return dynamic_cast<TWindowScript*>(TScript::FromState(L));
}

bool TWindowScript::MayWaitIn(lua_State* L) const {
    lua_State* main = GetCoroutine();
    if (!main)
        return false;
    if (L == main)
        return true;
    // Another coroutine may wait only while the script's own runs (it resumed this one) ...
    lua_Debug frame;
    if (lua_status(main) != 0 || lua_getstack(main, 0, &frame) == 0)
        return false;
    // ... and only when the dialog library made it for that.
    lua_getfield(L, LUA_REGISTRYINDEX, kWaitingCoroutines);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushthread(L);
    lua_rawget(L, -2);
    const bool known = lua_toboolean(L, -1) != 0;
    lua_pop(L, 2);
    return known;
}

// Waits for a message or a command, or for the time-out when one is given. A time-out that is already due
// (zero or negative) ends the wait on the next pass.
int HandleGetMessage(lua_State* L) {
    TWindowScript* script = TWindowScript::FromLua(L);
    if (!script || !script->MayWaitIn(L))
        return luaL_error(L, "HandleGetMessage called outside the script's coroutine");
    int timeout = -1;
    if (lua_isnumber(L, 1)) {
        const double ms = lua_tonumber(L, 1);
        timeout = ms > 0 ? static_cast<int>(std::min(ms, static_cast<double>(INT_MAX))) : 0;
    }
    script->mWaitingForMessage = true;
    return script->WaitAndYield(L, timeout);
}

// A coroutine for the function that may wait inside the script's coroutine (see MayWaitIn).
int CreateWaitingCoroutine(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_State* co = lua_newthread(L);
    lua_pushvalue(L, 1);
    lua_xmove(L, co, 1);
    lua_getfield(L, LUA_REGISTRYINDEX, kWaitingCoroutines);
    lua_pushvalue(L, -2);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return 1;
}

TWindowScript::TWindowScript(TWindowManager& manager) : mManager(manager) {
    ExportFunctions();
    RegisterWindowType("Bitmap", &TImage::Create);
    RegisterWindowType("Button", &TButton::Create);
    RegisterWindowType("Sprites", &TSpriteWindow::Create);
    RegisterWindowType("Text", &TText::Create);
    RegisterWindowType("TextEdit", &TTextEdit::Create);
    RegisterWindowType("Window", &TWindow::Create);
    RegisterWindowType("XSellWindow", &TWindow::Create);
    OpenMessageValues(GetState());
    lua_State* state = GetState();
    lua_newtable(state);
    lua_newtable(state);
    lua_pushstring(state, "k");
    lua_setfield(state, -2, "__mode");
    lua_setmetatable(state, -2);
    lua_setfield(state, LUA_REGISTRYINDEX, kWaitingCoroutines);
    lua_register(state, "_CreateWaitingCoroutine", CreateWaitingCoroutine);
    // The dialog library: the script side of modal layers, waiting and window building.
    std::string_view library = DialogLibrarySource();
    lua_State* L = GetState();
    if (luaL_loadbuffer(L, library.data(), library.size(), "gScreenInit") != 0 || RunFunction(0, 0) != 0) {
        Log("ERROR: The dialog library did not start: %s", lua_tostring(L, -1) ? lua_tostring(L, -1) : "");
        lua_settop(L, 0);
    }
}

TWindowScript::~TWindowScript() = default;

std::unique_ptr<TScriptBindings> TWindowScript::MakeBindings() {
    return std::make_unique<TWindowScriptBindings>(std::static_pointer_cast<TWindowScript>(shared_from_this()));
}

void TWindowScript::RegisterWindowType(const std::string& name, ClassId classId) {
    // The name becomes a global function in a script text: only plain identifiers are taken.
    if (!IsIdentifier(name) || !classId) {
        Log("ERROR: RegisterWindowType: '%s' is not a usable type name", name.c_str());
        return;
    }
    char text[512];
    std::snprintf(text, sizeof text,
                  "function %s( table )\tCreating( '%s', table );\ttable.typename='%s';\n\treturn function() "
                  "DoWindow( table ) end end;",
                  name.c_str(), name.c_str(), name.c_str());
    DoLuaString(text);
    mTypes[name] = classId;
}

ClassId TWindowScript::FindWindowType(const std::string& name) const {
    auto it = mTypes.find(name);
    return it == mTypes.end() ? nullptr : it->second;
}

void TWindowScript::ResetParentStack(TWindow* top) {
    mParents.clear();
    if (top)
        mParents.push_back(top);
}

void TWindowScript::DeliverToScript(std::unique_ptr<TMessage> message, std::shared_ptr<TLuaFunction> command) {
    lua_State* L = GetState();
    if (!IsYielded()) {
        // Busy: the script finds them in its queues at its next wait.
        if (message) {
            PushMessageValue(L, std::move(message));
            lua_setglobal(L, "gMessageToQueue");
            DoLuaString("table.insert(gMessageQueue,gMessageToQueue); gMessageToQueue=nil;");
        }
        if (command) {
            command->PushTo(L);
            lua_setglobal(L, "gMessageCommand");
            DoLuaString("table.insert(gCommandQueue,gMessageCommand); gMessageCommand=nil;");
        }
        return;
    }
    if (mWaitingForMessage) {
        mWaitingForMessage = false;
        PushMessageValue(L, message ? std::move(message) : std::make_unique<TMessage>(kCommandMessage, ""));
        int count = 1;
        if (command) {
            command->PushTo(L);
            ++count;
        }
        Resume(count);
        return;
    }
    // Suspended elsewhere: only the command runs, at once; the message is dropped here.
    if (command)
        command->Call();
}

void TWindowScript::LuaAction(const std::string& buttonName, std::shared_ptr<TLuaFunction> command) {
    DeliverToScript(std::make_unique<TMessage>(kCommandMessage, "LuaAction:" + buttonName), std::move(command));
}

int TWindowScript::HandOverToCoroutine() {
    if (!mWaitingForMessage)
        return -1;
    lua_State* L = GetState();
    mWaitingForMessage = false;
    // The coroutine's wait answers no message and the call as its command.
    lua_pushnil(L);
    lua_insert(L, -2);
    const int code = Resume(2);
    if (code != 0)
        lua_pushstring(L, "the waiting script failed while it ran the call");
    return code;
}

bool TWindowScript::Animate() {
    mWaitingForMessage = false;
    return TScript::Animate();
}
