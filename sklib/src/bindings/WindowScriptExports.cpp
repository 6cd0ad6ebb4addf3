// The functions the window script exports to scripts: messages, strings, timers and settings, finding,
// creating, placing and destroying windows, and the modal layers.
#include "bindings/WindowScript.h"

#include "base/Log.h"
#include "bindings/LuaMessage.h"
#include "bindings/LuaStyleSource.h"
#include "config/Config.h"
#include "config/StringTable.h"
#include "controls/Button.h"
#include "controls/LuaAction.h"
#include "controls/Text.h"
#include "render/Renderer.h"
#include "script/LuaExport.h"
#include "script/LuaTable.h"
#include "tasks/TaskHost.h"
#include "window/Image.h"
#include "window/ModalWindow.h"
#include "window/Window.h"
#include "window/WindowHost.h"
#include "window/WindowManager.h"
#include "window/WindowStyle.h"

#include <lua.hpp>

#include <algorithm>

// Declared at global scope to match the class's friend declaration; ExportFunctions registers it
// as the Lua global of the same name.
int HandleGetMessage(lua_State* L);

namespace {

int CreateNamedMessage(lua_State* L) {
    int kind = static_cast<int>(lua_tonumber(L, 1));
    PushMessageValue(L, std::make_unique<TMessage>(kind, ToEngineText(L, 2)));
    return 1;
}

// Builds a kCloseWindow message that names the current parent by its id. With no script or no
// parent the id is an empty string, but a message is still pushed.
int CreateCloseMessage(lua_State* L) {
    TWindowScript* script = TWindowScript::FromLua(L);
    TWindow* parent = script ? script->GetCurrentParent() : nullptr;
    PushMessageValue(L, std::make_unique<TMessage>(kCloseWindow, parent ? parent->GetId() : std::string()));
    return 1;
}

// Shared by both posting functions. Argument 1 must already be a message value (ToMessage);
// otherwise nothing is posted and the script gets no error. The wrapper is built from stack slot
// 1, given the target and queued on the manager.
void PostWrapped(lua_State* L, TWindow* target) {
    TWindowScript* script = TWindowScript::FromLua(L);
    if (!script || !ToMessage(L, 1))
        return;
    auto message = std::make_unique<TLuaMessageWrapper>(L, 1);
    message->SetTarget(target);
    script->GetManager().PostMessage(std::move(message));
}

int PostMessageFunction(lua_State* L) {
    PostWrapped(L, nullptr);
    return 0;
}

// Targets the parent of the top modal layer, not the layer itself. With no layer, or a layer
// without a parent, the target is null, as with PostMessage.
int PostMessageToParent(lua_State* L) {
    TWindowScript* script = TWindowScript::FromLua(L);
    TModalWindow* top = script ? script->GetManager().GetTopModal() : nullptr;
    PostWrapped(L, top ? top->GetParent() : nullptr);
    return 0;
}

// Lua: _GetString(id, ...). At most five substitution arguments are taken, from slots 2 to 6, and
// further ones are dropped. Without a current string table the result is TStringTable::kMissing.
int GetStringFunction(lua_State* L) {
    std::vector<std::string> args;
    for (int i = 2; i <= lua_gettop(L) && i <= 6; ++i)
        args.push_back(ToEngineText(L, i));
    TStringTable* strings = TWindowHost::CurrentStringTable();
    std::string text = strings ? strings->GetString(ToEngineText(L, 1), args) : std::string(TStringTable::kMissing);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

} // namespace

// Binds the member functions to Lua globals, mostly under the method's own name. SetPositionOf is
// exported as SetPosition and SetBitmap as _SetBitmap. The lambdas that capture this forward to
// the manager.
void TWindowScript::ExportFunctions() {
    lua_State* L = GetState();
    ExportMethod(L, "PostCreate", this, &TWindowScript::PostCreate);
    ExportMethod(L, "GetLabel", this, &TWindowScript::GetLabel);
    ExportMethod(L, "SetLabel", this, &TWindowScript::SetLabel);
    ExportMethod(L, "_SetBitmap", this, &TWindowScript::SetBitmap);
    ExportMethod(L, "SetPosition", this, &TWindowScript::SetPositionOf);
    ExportMethod(L, "SetCommand", this, &TWindowScript::SetCommand);
    ExportMethod(L, "SetWindowName", this, &TWindowScript::SetWindowName);
    ExportMethod(L, "FillRect", this, &TWindowScript::FillRect);
    ExportMethod(L, "DoSelectLayer", this, &TWindowScript::DoSelectLayer);
    ExportMethod(L, "EnableWindow", this, &TWindowScript::EnableWindow);
    ExportMethod(L, "GetButtonToggleState", this, &TWindowScript::GetButtonToggleState);
    ExportMethod(L, "SetButtonToggleState", this, &TWindowScript::SetButtonToggleState);
    ExportMethod(L, "PopWindow", this, &TWindowScript::PopWindow);
    ExportMethod(L, "RealSetFocus", this, &TWindowScript::RealSetFocus);
    ExportMethod(L, "PushModal", this, &TWindowScript::PushModal);
    ExportMethod(L, "ClearModalChildren", this, &TWindowScript::ClearModalChildren);
    ExportMethod(L, "GetWindowDepth", this, &TWindowScript::GetWindowDepth);
    ExportMethod(L, "DoPopModal", this, &TWindowScript::DoPopModal);
    ExportMethod(L, "GenericCreate", this, &TWindowScript::GenericCreate);
    ExportMethod(L, "DestroyWindow", this, &TWindowScript::DestroyWindow);
    ExportMethod(L, "DoFitToChildren", this, &TWindowScript::DoFitToChildren);
    ExportMethod(L, "ImageLoaded", this, &TWindowScript::ImageLoaded);
    ExportMethod(L, "StartMovie", this, &TWindowScript::StartMovie);
    // Returns 0 when no task host is current, so a script timing with it sees no time pass then.
    ExportFunction<double>(L, "GetTimer", [] {
        TTaskHost* host = TTaskHost::Current();
        return host ? static_cast<double>(host->Now()) : 0.0;
    });
    // The global-scope qualifier reaches the free GetConfig from Config.h; the second Lua argument
    // is returned for an absent key.
    ExportFunction<std::string, std::string, std::string>(
        L, "GetConfig", [](std::string key, std::string fallback) { return ::GetConfig(key, fallback); });
    // Presence alone is not enough: the value must read as a non-zero decimal, so "0" or "no" give
    // false.
    ExportFunction<bool, std::string>(L, "IsEnabled", [](std::string key) { return GetConfigBool(key); });
    // False when no window host is current, as well as when the copy fails.
    ExportFunction<bool, std::string>(L, "StringToClipboard", [](std::string text) {
        TWindowHost* host = TWindowHost::Current();
        return host && host->CopyToClipboard(text);
    });
    ExportFunction<void>(L, "UpdateWindow", [this] { mManager.Invalidate(); });
    ExportFunction<bool>(L, "IsMoviePlaying", [this] { return mManager.IsMoviePlaying(); });
    ExportFunction<void>(L, "StopMovie", [this] { mManager.StopMovie(); });
    ExportFunction<void, bool>(L, "SetTopModalOnly", [this](bool on) { mManager.SetTopModalOnly(on); });
    lua_register(L, "HandleGetMessage", ::HandleGetMessage);
    lua_register(L, "CreateNamedMessage", CreateNamedMessage);
    lua_register(L, "CreateCloseMessage", CreateCloseMessage);
    lua_register(L, "PostMessage", PostMessageFunction);
    lua_register(L, "PostMessageToParent", PostMessageToParent);
    lua_register(L, "_GetString", GetStringFunction);
}

// Searches only the top modal layer, so the name-based setters that use this never reach windows
// on covered layers.
TWindow* TWindowScript::FindFromTop(const std::string& name) const {
    TModalWindow* top = mManager.GetTopModal();
    return top ? top->FindChildByName(name, -1) : nullptr;
}

// Searches below the current parent, which is the window most recently pushed by GenericCreate,
// not the top layer; RealSetFocus and DestroyWindow use this scope.
TWindow* TWindowScript::FindBelowParent(const std::string& name) const {
    TWindow* parent = GetCurrentParent();
    return parent ? parent->FindChildByName(name, -1) : nullptr;
}

// With all false the loop stops at the first layer holding a match, giving at most one window.
// With all true each layer adds at most its first match, so two layers that each hold "ok" give
// two hits.
std::vector<TWindow*> TWindowScript::FindInLayers(const std::string& name, bool all) const {
    std::vector<TWindow*> hits;
    for (TModalWindow* layer : mManager.GetModalStack()) {
        if (TWindow* hit = layer->FindChildByName(name, -1)) {
            hits.push_back(hit);
            if (!all)
                break;
        }
    }
    return hits;
}

// Applies the table, read as a window style, to the current parent through PostChildrenInit;
// nothing happens without a parent or a table.
void TWindowScript::PostCreate(std::shared_ptr<TLuaTable> table, std::string) {
    TWindow* parent = GetCurrentParent();
    if (!parent || !table)
        return;
    TLuaStyleSource source(table);
    parent->PostChildrenInit(TWindowStyle(source));
}

// An empty string means there is no top layer. A missing window or a window of another kind yields
// a marker built from the name: a lookup of "title" that finds nothing returns
// "title_is_not_found".
std::string TWindowScript::GetLabel(std::string name) {
    if (!mManager.GetTopModal())
        return "";
    TWindow* window = FindFromTop(name);
    if (!window)
        return name + "_is_not_found";
    if (window->IsKindOf(&TText::Create))
        return static_cast<TText*>(window)->GetText();
    if (window->IsKindOf(&TButton::Create))
        return static_cast<TButton*>(window)->GetLabel();
    return name + "_is_not_a_TText_window_or_TButton";
}

// Handles the same two kinds as GetLabel, but a missing window or one of another kind is ignored
// with no message.
void TWindowScript::SetLabel(std::string name, std::string text) {
    TWindow* window = FindFromTop(name);
    if (window && window->IsKindOf(&TText::Create))
        static_cast<TText*>(window)->SetText(text);
    else if (window && window->IsKindOf(&TButton::Create))
        static_cast<TButton*>(window)->SetLabel(text);
}

// The Lua double is narrowed to float for the scale; windows that are not images are ignored.
void TWindowScript::SetBitmap(std::string name, std::string image, double scale) {
    TWindow* window = FindFromTop(name);
    if (window && window->IsKindOf(&TImage::Create))
        static_cast<TImage*>(window)->SetImage(image, static_cast<float>(scale));
}

// x and y are passed by reference to ResolveAxis with the window's own size and the parent's
// extent (0 without a parent). The position set is therefore the resolved value, which need not be
// the raw argument.
void TWindowScript::SetPositionOf(std::string name, int x, int y) {
    TWindow* window = FindFromTop(name);
    if (!window)
        return;
    TWindow* parent = window->GetParent();
    int w = window->Width(), h = window->Height();
    ResolveAxis(x, w, parent, parent ? parent->Width() : 0, false, false, false);
    ResolveAxis(y, h, parent, parent ? parent->Height() : 0, false, false, false);
    window->SetPosition(x, y);
}

// The global-scope qualifier names the command type, which the class's own LuaAction method would
// otherwise hide. A null command, a missing window or a non-button leaves the old command in
// place.
void TWindowScript::SetCommand(std::string name, std::shared_ptr<TLuaFunction> command) {
    TWindow* window = FindFromTop(name);
    if (command && window && window->IsKindOf(&TButton::Create))
        static_cast<TButton*>(window)->SetCommand(std::make_unique<::LuaAction>(std::move(command)));
}

// Renames the current parent, the window created last, not a window found by name.
void TWindowScript::SetWindowName(std::string name) {
    if (TWindow* parent = GetCurrentParent())
        parent->SetName(name);
}

// Lua: FillRect({left, top, right, bottom}, {r, g, b, a}). The components are read at positions 1
// to 4, truncated to int or narrowed to float.
void TWindowScript::FillRect(std::shared_ptr<TLuaTable> rect, std::shared_ptr<TLuaTable> color) {
    TRenderer* renderer = TWindowHost::CurrentRenderer();
    if (!renderer || !rect || !color)
        return;
    TRect r{static_cast<int>(rect->GetNumberAt(1)), static_cast<int>(rect->GetNumberAt(2)),
            static_cast<int>(rect->GetNumberAt(3)), static_cast<int>(rect->GetNumberAt(4))};
    TVec4 c{static_cast<float>(color->GetNumberAt(1)), static_cast<float>(color->GetNumberAt(2)),
            static_cast<float>(color->GetNumberAt(3)), static_cast<float>(color->GetNumberAt(4))};
    TPoint size = renderer->GetSize();
    // Clipped to the renderer's size: {-10, 5, 900, 50} on an 800-wide screen becomes {0, 5, 800,
    // 50}. A rect wholly off screen ends up empty and draws nothing.
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, size.x);
    r.bottom = std::min(r.bottom, size.y);
    if (r.IsEmpty())
        return;
    // Straight onto the display, inside a frame of its own when none is being drawn.
    bool ownFrame = !renderer->IsDrawing() && renderer->BeginDraw();
    renderer->FillRect(r, PackColor(c));
    // Only a frame begun here is ended here; a frame already in progress is left open.
    if (ownFrame)
        renderer->EndDraw();
}

// Only a TLayeredWindow parent has layers to select; any other parent ignores the call.
void TWindowScript::DoSelectLayer(int layer) {
    TWindow* parent = GetCurrentParent();
    if (parent && parent->IsKindOf(&TLayeredWindow::Create))
        static_cast<TLayeredWindow*>(parent)->SelectLayer(layer);
}

// Uses the first match over the layers, so the same name on a lower layer is untouched. Returns
// true only when a window was found.
bool TWindowScript::EnableWindow(std::string name, bool enable) {
    std::vector<TWindow*> hits = FindInLayers(name, false);
    if (hits.empty())
        return false;
    TWindow* window = hits.front();
    window->SetFlags(enable ? window->GetFlags() | kWindowEnabled : window->GetFlags() & ~kWindowEnabled);
    // A button being disabled is sent OnMouseLeave as if the pointer had left it.
    if (!enable && window->IsKindOf(&TButton::Create))
        window->OnMouseLeave();
    // A redraw is requested even when the flag was already as asked.
    mManager.Invalidate();
    return true;
}

// Returns false alike for a missing window, a window that is not a button, and an untoggled
// button.
bool TWindowScript::GetButtonToggleState(std::string name) {
    std::vector<TWindow*> hits = FindInLayers(name, false);
    return !hits.empty() && hits.front()->IsKindOf(&TButton::Create) &&
           static_cast<TButton*>(hits.front())->IsToggled();
}

// Unlike the getter, this sets the first match on every layer, so same-named buttons on several
// layers stay in step.
void TWindowScript::SetButtonToggleState(std::string name, bool on) {
    for (TWindow* window : FindInLayers(name, true))
        if (window->IsKindOf(&TButton::Create))
            static_cast<TButton*>(window)->SetToggled(on);
}

// Never pops the last entry: the bottom of the stack stays the parent, so an extra PopWindow has
// no effect.
void TWindowScript::PopWindow() {
    if (mParents.size() > 1)
        mParents.pop_back();
}

// A null lookup result, from no parent or no match, is passed to SetFocus as it is.
void TWindowScript::RealSetFocus(std::string name) {
    mManager.SetFocus(FindBelowParent(name));
}

// The layer is named as given, but its id is returned. The static_cast relies on
// TModalWindow::Create making a TModalWindow.
std::string TWindowScript::PushModal(std::string name) {
    auto* layer = static_cast<TModalWindow*>(TModalWindow::Create());
    layer->SetName(name);
    mManager.PushModal(layer);
    return layer->GetId();
}

// Empties the top layer: its tasks and covering are cleared, each child goes to ScheduleDelete,
// the layer is moved to 0,0 with size 0, and the parent stack restarts at the layer.
void TWindowScript::ClearModalChildren() {
    TModalWindow* top = mManager.GetTopModal();
    if (!top)
        return;
    top->ClearTasks();
    top->ClearCovering();
    // The loop iterates over a vector of its own, which is independent of any change
    // ScheduleDelete makes to the layer's list.
    std::vector<TWindow*> children = top->GetChildren();
    for (TWindow* child : children)
        mManager.ScheduleDelete(child);
    top->SetPosition(0, 0);
    top->SetSize(0, 0);
    ResetParentStack(top);
}

// Counts the top layer and each ancestor up its parent chain: 0 with no layer, 1 for a layer
// without a parent.
int TWindowScript::GetWindowDepth() {
    int depth = 0;
    for (TWindow* w = mManager.GetTopModal(); w; w = w->GetParent())
        ++depth;
    return depth;
}

void TWindowScript::DoPopModal(std::string name) {
    mManager.CloseModal(name);
}

// Reads the table as a style, picks the factory by its "typename" field and creates the window
// under the current parent. An unknown type is logged; a missing parent returns silently.
void TWindowScript::GenericCreate(std::shared_ptr<TLuaTable> table) {
    if (!table)
        return;
    TLuaStyleSource source(table);
    TWindowStyle style(source);
    std::string typeName = style.GetString("typename", "");
    ClassId factory = FindWindowType(typeName);
    TWindow* parent = GetCurrentParent();
    if (!factory || !parent) {
        if (!factory)
            Log("GenericCreate: no window type '%s'", typeName.c_str());
        return;
    }
    TWindow* window = factory();
    // If AddChild refuses the window, it is deleted here. On success it becomes the new current
    // parent, so windows created next nest inside it until PopWindow.
    if (!parent->AddChild(window, true)) {
        delete window;
        return;
    }
    window->Init(style);
    mParents.push_back(window);
    // The fixed text is 34 characters and each int takes at most 11, so the output needs at most
    // 57 bytes with the terminator. The globals give the script the new window's size.
    char text[96];
    std::snprintf(text, sizeof text, "gDialogWidth = %d; gDialogHeight= %d ;", window->Width(), window->Height());
    DoLuaString(text);
    // The listener sees the window after Init and after it has become the current parent.
    if (mCreationListener)
        mCreationListener(window, style);
}

// Only windows under the current parent can be destroyed by name; the deletion is scheduled, not
// done at once.
void TWindowScript::DestroyWindow(std::string name) {
    if (TWindow* window = FindBelowParent(name))
        mManager.ScheduleDelete(window);
}

void TWindowScript::DoFitToChildren() {
    if (TWindow* parent = GetCurrentParent())
        parent->FitToChildren();
}

// Returns false for a missing window or a non-image, as well as for an image not yet loaded.
bool TWindowScript::ImageLoaded(std::string name) {
    TWindow* window = FindFromTop(name);
    return window && window->IsKindOf(&TImage::Create) && static_cast<TImage*>(window)->IsLoaded();
}

// Scripts always pass false as the manager's second argument; translate and allowInput pass
// through.
bool TWindowScript::StartMovie(std::string file, bool translate, bool allowInput) {
    return mManager.StartMovie(file, false, translate, allowInput);
}
