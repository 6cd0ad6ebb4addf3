-- The engine's dialog library: run once when the window script starts. Dialog and screen files build their
-- windows from tables through the type functions ("Window", "Button", ...), and scripts open layers, wait for
-- them to close and receive their return values through the functions below. Waiting is coroutine suspension
-- inside "HandleGetMessage", so every waiting function here is plain Lua (a yield cannot cross a C call).

-- Script-side state.
gReturnValue = nil
gClosedWindows = {}
gMessageQueue = {}
gCommandQueue = {}
gDialogTable = {}
gParent = {}
gCurrentDefaultStyle = {}
idtable = {}
gCurID = 100
gBeginGroup = 0
gLastMessage = nil
gYieldResult = nil
-- Set by every created window; zero until the first one so layout arithmetic never meets nil.
gDialogWidth = 0
gDialogHeight = 0
LUA_PATH = "?;../?;../../?"

-- Text alignment.
kHAlignLeft = 0
kHAlignCenter = 1
kHAlignRight = 2
kVAlignTop = 0
kVAlignCenter = 4
kVAlignBottom = 8
-- Button kinds.
kPush = 0
kToggle = 1
kRadio = 2
kAllLayers = -1
-- Position values.
kCenter = 80000
kMax = 160000
kDefault = 128
kPushButtonAlignment = 5
kRadioButtonAlignment = 4
kToggleButtonAlignment = 5
-- Message kinds.
kCloseWindow = 1
kDefaultAction = 2
kButtonPress = 3
kPressAnyKey = 4
kQuitNow = 5
kModalClosed = 6
-- Setting names.
kGameName = "gamename"
kGameVersion = "version"
kEncryptionKey = "encryptionkey"
kHiscoreLocalOnly = "hiscorelocal"
kHiscoreAnonymous = "hiscoreanon"

-- Style chains longer than this are taken for a loop and end the lookup.
local kMaxStyleDepth = 64

-- A colour from 0-255 components; alpha is opaque when left out.
function Color(r, g, b, a)
    if a == nil then
        a = 255
    end
    return { r / 255, g / 255, b / 255, a / 255 }
end

-- A colour from 0-1 components; alpha is opaque when left out.
function FColor(r, g, b, a)
    if a == nil then
        a = 1
    end
    return { r, g, b, a }
end

-- The script's own parent list, newest first.
function Push(x)
    table.insert(gParent, 1, x)
end

function Pop()
    return table.remove(gParent, 1)
end

-- What a type function's closure runs: create the window, then its children inside it.
function DoWindow(t)
    t.beginGroup = gBeginGroup
    gBeginGroup = 0
    GenericCreate(t)
    MakeDialog(t)
    PopWindow()
end

function DoDialogCommand(i, f)
    return f()
end

-- Runs a description's entries (window, style and grouping closures) in order under the current parent.
function MakeDialog(t)
    local savedStyle = gCurrentDefaultStyle
    local name = t.name
    if name ~= nil and name ~= "" then
        SetWindowName(name)
    end
    for i = 1, table.getn(t) do
        local entry = t[i]
        if type(entry) == "function" then
            entry()
        elseif entry ~= nil then
            DebugOut("MakeDialog: entry " .. i .. " is a " .. type(entry) .. ", not a closure; skipped")
        end
    end
    typename = t.typename
    SetDefaultStyle(savedStyle)
    if typename then
        PostCreate(t, typename)
    end
end

-- Hooks a game may replace.
function Creating(name, t)
end

function CustomCreator(t)
end

-- The next window created starts a group of radio buttons.
function SetBeginGroup()
    gBeginGroup = 1
end

function BeginGroup()
    return function()
        SetBeginGroup()
    end
end

-- A description's value for key: its own, else the current default style's and that style's parents';
-- with no_default, its own and then its parents'.
function GetTag(t, key, no_default)
    if type(t) ~= "table" then
        return nil
    end
    local value = t[key]
    if value ~= nil then
        return value
    end
    local style
    if no_default then
        style = t.parent
    else
        style = gCurrentDefaultStyle
    end
    local depth = 0
    while type(style) == "table" and depth < kMaxStyleDepth do
        value = style[key]
        if value ~= nil then
            return value
        end
        style = style.parent
        depth = depth + 1
    end
    return nil
end

function SetDefaultStyle(s)
    gCurrentDefaultStyle = s
end

function SetStyle(s)
    return function()
        SetDefaultStyle(s)
    end
end

-- A style that falls back on the current one (a style is never its own parent).
function AppendStyle(s)
    return function()
        if s ~= gCurrentDefaultStyle then
            s.parent = gCurrentDefaultStyle
        end
        SetDefaultStyle(s)
    end
end

function SetFocus(name)
    RealSetFocus(name)
end

function SetDefault(...)
    return function()
    end
end

-- Evenly spaced positions across the current window: d[i] = i / (n + 1) of its width.
function DistributeX(n)
    divisor = n + 1
    d = {}
    for i = 1, n do
        d[i] = i / divisor * gDialogWidth
    end
    return d
end

function DistributeY(n)
    local divisor = n + 1
    local d = {}
    for i = 1, n do
        d[i] = i / divisor * gDialogHeight
    end
    return d
end

-- Waits until the layer with this id has closed, also when it closed during another wait.
function WaitForCloseMessage(id)
    while true do
        if gClosedWindows[id] then
            gClosedWindows[id] = nil
            return
        end
        local m = WaitForMessage()
        if m ~= nil then
            gLastMessage = m
            if m.type == kModalClosed then
                if m.name == id then
                    return
                end
                if m.name ~= nil then
                    gClosedWindows[m.name] = true
                end
            end
        end
    end
end

-- Loads a script file through the engine's file layer; nil (and a log line) when it cannot be read.
local function LoadScriptFile(name)
    if name == nil then
        DebugOut("ReadFile called without a file name")
        return nil
    end
    local chunk, message = loadfile("assets/" .. name)
    if chunk == nil then
        DebugOut("ReadFile: cannot load " .. tostring(name) .. ": " .. tostring(message))
    end
    return chunk
end

-- Runs a script file; called from Lua (not through dofile) so that the file itself may wait.
function ReadFile(name)
    local chunk = LoadScriptFile(name)
    if chunk ~= nil then
        return chunk()
    end
end

-- The current return value, handed over once.
local function TakeReturnValue()
    local value = gReturnValue
    gReturnValue = nil
    return value
end

local function Pack(...)
    return { n = select("#", ...), ... }
end

-- The coroutines that run a dialog (weak keys: finished ones go).
local dialogRuns = setmetatable({}, { __mode = "k" })

-- Runs f(...) in a coroutine of its own, so that an error ends f alone; every wait inside f passes through
-- this coroutine to the engine and the answer back in. True and f's results, or false once the error has
-- been reported through "_ALERT".
local function RunContained(f, isDialog, ...)
    local co = _CreateWaitingCoroutine(f)
    if isDialog then
        dialogRuns[co] = true
    end
    local r = Pack(coroutine.resume(co, ...))
    while r[1] and coroutine.status(co) == "suspended" do
        r = Pack(coroutine.resume(co, coroutine.yield(unpack(r, 2, r.n))))
    end
    if not r[1] then
        _ALERT(tostring(r[2]))
        return false
    end
    return unpack(r, 1, r.n)
end

-- Runs a dialog's file and its wait; an error in either, or in a command run while it waits, closes the
-- layer and answers false (the caller goes on).
local function RunDialog(id, body)
    if RunContained(body, true) then
        return true
    end
    PopModal(id)
    gReturnValue = nil
    return false
end

-- Runs a command. Inside a dialog a failing command ends that dialog; elsewhere the failure is reported and
-- the wait goes on.
local function RunCommand(c)
    if dialogRuns[coroutine.running()] then
        return c()
    end
    local r = Pack(RunContained(c, false))
    return r[2]
end

-- Opens the dialog file as a new layer and waits until it closes; answers the value given to CloseWindow
-- (nil when the dialog failed).
function DoModal(file)
    local id = PushModal(file)
    local chunk = LoadScriptFile(file)
    if chunk == nil then
        PopModal(id)
        return nil
    end
    local ran = RunDialog(id, function()
        chunk()
        DoFitToChildren()
        WaitForCloseMessage(id)
    end)
    if not ran then
        return nil
    end
    return TakeReturnValue()
end

-- Opens a screen as a new layer and serves its messages until that layer (or one below it) is gone; a
-- failing screen closes its layer.
function DoMainWindow(file)
    local id = PushModal(file)
    local depth = GetWindowDepth()
    local chunk = LoadScriptFile(file)
    if chunk == nil then
        PopModal(id)
        return
    end
    RunDialog(id, function()
        chunk()
        DoFitToChildren()
        while true do
            local m = WaitForMessage()
            if m ~= nil then
                gLastMessage = m
            end
            if GetWindowDepth() < depth then
                return
            end
        end
    end)
end

function ModalReturn(v)
    gReturnValue = v
end

-- Shows a movie, or else an image for time ms, in a layer of its own; a key or click ends it unless the
-- current style sets "disableAbort". With neither a movie nor a loadable image the layer goes at once.
function DisplaySplash(movie, image, time)
    local id = PushModal("DisplaySplash")
    local translate = GetTag({}, "translate") or false
    local allowInput = GetTag({}, "allowInput") or false
    local disableAbort = GetTag({}, "disableAbort") or false
    local playing = false
    if movie ~= nil and movie ~= "" then
        playing = StartMovie(movie, translate, allowInput)
    end
    local deadline = GetTimer() + (time or 0)
    local showing = playing
    if not playing then
        if image ~= nil and image ~= "" then
            local overlay = GetTag({}, "splashoverlay") or Group({})
            MakeDialog({ Bitmap({ name = "splashimage", image = image, overlay }) })
            UpdateWindow()
            Pause(50)
            Pause(50)
            showing = ImageLoaded("splashimage")
        else
            DebugOut("DisplaySplash: no movie and no image to show")
        end
    end
    while showing do
        local m = WaitForMessage(1)
        if not playing and GetTimer() > deadline then
            break
        end
        if m ~= nil then
            if m.type == kCloseWindow then
                break
            end
            if m.type == kModalClosed then
                if m.name == id then
                    break
                end
                if m.name ~= nil then
                    gClosedWindows[m.name] = true
                end
            end
            if m.type == kPressAnyKey and not disableAbort then
                break
            end
        end
        if playing and not IsMoviePlaying() then
            break
        end
    end
    if playing then
        StopMovie()
    end
    PopModal(id)
end

-- Drops every message and command waiting for the script.
function FlushMessages()
    repeat
        local m = HandleGetMessage(1)
    until m == nil
    gCommandQueue = {}
    gMessageQueue = {}
end

-- The newest queued message, else the next one delivered (nil after the time-out); runs the command that
-- came with it, or else the newest queued command.
function WaitForMessage(timeout, skip_queue)
    if not skip_queue and table.getn(gMessageQueue) > 0 then
        return table.remove(gMessageQueue)
    end
    local m, c = HandleGetMessage(timeout)
    if c ~= nil then
        gYieldResult = RunCommand(c)
    elseif table.getn(gCommandQueue) > 0 then
        local queued = table.remove(gCommandQueue)
        gYieldResult = RunCommand(queued)
    end
    return m
end

function Yield(...)
    return coroutine.yield(...)
end

-- Closes the current layer, handing v to whoever opened it.
function CloseWindow(v)
    PostMessage(CreateCloseMessage())
    if v ~= nil then
        ModalReturn(v)
    end
end

-- A labelled text with up to five arguments (missing ones are empty).
function GetString(label, a1, a2, a3, a4, a5)
    local args = { a1, a2, a3, a4, a5 }
    for i = 1, 5 do
        if args[i] == nil then
            args[i] = ""
        end
    end
    return _GetString(label, args[1], args[2], args[3], args[4], args[5])
end

function SetBitmap(name, image, scale)
    if scale == nil then
        scale = 1
    end
    _SetBitmap(name, image, scale)
end

function PopModal(name)
    DoPopModal(name)
end

-- Replaces the contents of the current layer with a new dialog file.
function SwapToModal(file)
    ClearModalChildren()
    local chunk = LoadScriptFile(file)
    if chunk ~= nil then
        chunk()
    end
    DoFitToChildren()
end

-- Opens the dialog file t[1] with t as its parameters (gDialogTable) and waits for it to close; nil when the
-- dialog failed.
function DisplayDialog(t)
    local file = nil
    if type(t) == "table" then
        file = t[1]
    end
    if file == nil or file == "" then
        DebugOut("DisplayDialog called with empty script; aborting")
        return nil
    end
    local id = PushModal(file)
    gDialogTable = t
    local chunk = LoadScriptFile(file)
    if chunk == nil then
        PopModal(id)
        return nil
    end
    local ran = RunDialog(id, function()
        chunk()
        WaitForCloseMessage(id)
    end)
    if not ran then
        return nil
    end
    return TakeReturnValue()
end

function SelectLayer(n)
    return function()
        DoSelectLayer(n)
    end
end

function Group(t)
    return function()
        MakeDialog(t)
    end
end

function FitToChildren()
    return function()
        DoFitToChildren()
    end
end

-- Waits ms milliseconds; messages arriving meanwhile are kept for the next wait, except a key or click
-- when stop_on_key is set, which ends the pause.
function Pause(ms, stop_on_key)
    local finish = GetTimer() + ms
    while GetTimer() < finish do
        local left = finish - GetTimer()
        if left < 1 then
            left = 1
        end
        local m = WaitForMessage(left, true)
        if m ~= nil then
            if stop_on_key and m.type == kPressAnyKey then
                return
            end
            table.insert(gMessageQueue, m)
        end
    end
end
