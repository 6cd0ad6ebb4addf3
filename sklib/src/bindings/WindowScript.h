// TWindowScript: the window manager's script. Owns the main script state, exports the window functions,
// keeps the window type registry, builds windows from script tables and hands messages and button commands
// to the script coroutine waiting for them.
#pragma once

#include "script/Script.h"
#include "window/ScriptBindings.h"
#include "window/WindowClass.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TLuaFunction;
class TLuaTable;
class TMessage;
class TWindow;
class TWindowManager;
class TWindowStyle;

class TWindowScript : public TScript {
public:
    explicit TWindowScript(TWindowManager& manager);
    ~TWindowScript() override;

    // The bindings object the window manager keeps; it refers to this script.
    std::unique_ptr<TScriptBindings> MakeBindings();

    // The window script running in a Lua state, or null.
    static TWindowScript* FromLua(lua_State* L);
    // The window manager the script's screens live in.
    TWindowManager& GetManager() { return mManager; }

    // Makes a window class creatable from scripts: a global type function of that name, and the registry entry.
    void RegisterWindowType(const std::string& name, ClassId classId);
    ClassId FindWindowType(const std::string& name) const;

    // The parent stack: reset to the new top layer whenever the modal stack changes.
    void ResetParentStack(TWindow* top);
    TWindow* GetCurrentParent() const { return mParents.empty() ? nullptr : mParents.back(); }
    size_t ParentDepth() const { return mParents.size(); }

    // Hands a message and/or a command to the script: queued while it runs, resumed when it waits for a
    // message, the command called at once otherwise.
    void DeliverToScript(std::unique_ptr<TMessage> message, std::shared_ptr<TLuaFunction> command);
    bool IsWaitingForMessage() const { return mWaitingForMessage; }
    // A button with a script command was pressed: the command message "LuaAction:" + name (kind 8) and the
    // command go to the script.
    void LuaAction(const std::string& buttonName, std::shared_ptr<TLuaFunction> command);

    // Told about every window a script creates.
    void SetCreationListener(std::function<void(TWindow*, const TWindowStyle&)> listener) {
        mCreationListener = std::move(listener);
    }

    bool Animate() override;

protected:
    int HandOverToCoroutine() override;

private:
    void ExportFunctions();
    // A wait may suspend this state: the script's coroutine, or a coroutine made by "_CreateWaitingCoroutine"
    // while the script's coroutine runs (the dialog library runs commands and dialogs in those, so that an
    // error ends only them and their waits pass through).
    bool MayWaitIn(lua_State* L) const;
    TWindow* FindFromTop(const std::string& name) const;
    TWindow* FindBelowParent(const std::string& name) const;
    // The first window of that name in the top layer, then each layer below.
    std::vector<TWindow*> FindInLayers(const std::string& name, bool all) const;

    // Exported functions.
    void PostCreate(std::shared_ptr<TLuaTable> table, std::string typeName);
    std::string GetLabel(std::string name);
    void SetLabel(std::string name, std::string text);
    void SetBitmap(std::string name, std::string image, double scale);
    void SetPositionOf(std::string name, int x, int y);
    void SetCommand(std::string name, std::shared_ptr<TLuaFunction> command);
    void SetWindowName(std::string name);
    void FillRect(std::shared_ptr<TLuaTable> rect, std::shared_ptr<TLuaTable> color);
    void DoSelectLayer(int layer);
    bool EnableWindow(std::string name, bool enable);
    bool GetButtonToggleState(std::string name);
    void SetButtonToggleState(std::string name, bool on);
    void PopWindow();
    void RealSetFocus(std::string name);
    std::string PushModal(std::string name);
    void ClearModalChildren();
    int GetWindowDepth();
    void DoPopModal(std::string name);
    void GenericCreate(std::shared_ptr<TLuaTable> table);
    void DestroyWindow(std::string name);
    void DoFitToChildren();
    bool ImageLoaded(std::string name);
    bool StartMovie(std::string file, bool translate, bool allowInput);

    TWindowManager& mManager;
    std::vector<TWindow*> mParents;
    std::map<std::string, ClassId> mTypes;
    bool mWaitingForMessage = false;
    std::function<void(TWindow*, const TWindowStyle&)> mCreationListener;

    friend int HandleGetMessage(lua_State* L);
    friend int CreateWaitingCoroutine(lua_State* L);
};
