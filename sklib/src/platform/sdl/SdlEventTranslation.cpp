// The SDL side of input: key tables, UTF-8 decoding and the event-to-message mapping.
#include "platform/sdl/SdlEventTranslation.h"

#include "base/Utf8.h"
#include "platform/VirtualKeys.h"

#include <unordered_map>

namespace platform::sdl {

namespace {

// vk is the virtual key. extended marks a key of the extended block, which is the only source of
// VirtualKeyOf's extended flag.
struct TKeyEntry {
    int vk;
    bool extended;
};

// Built on first use as a function-local static. It covers keys outside the contiguous ranges
// checked in VirtualKeyOf. Right Ctrl and right Alt are extended, while both Shift keys are not.
const std::unordered_map<SDL_Keycode, TKeyEntry>& KeyTable() {
    static const std::unordered_map<SDL_Keycode, TKeyEntry> table = {
        {SDLK_BACKSPACE, {kVkBack, false}},
        {SDLK_TAB, {kVkTab, false}},
        {SDLK_RETURN, {kVkReturn, false}},
        {SDLK_KP_ENTER, {kVkReturn, true}},
        {SDLK_LSHIFT, {kVkShift, false}},
        {SDLK_RSHIFT, {kVkShift, false}},
        {SDLK_LCTRL, {kVkControl, false}},
        {SDLK_RCTRL, {kVkControl, true}},
        {SDLK_LALT, {kVkMenu, false}},
        {SDLK_RALT, {kVkMenu, true}},
        {SDLK_PAUSE, {kVkPause, false}},
        {SDLK_CAPSLOCK, {kVkCapital, false}},
        {SDLK_ESCAPE, {kVkEscape, false}},
        {SDLK_SPACE, {kVkSpace, false}},
        {SDLK_PAGEUP, {kVkPrior, true}},
        {SDLK_PAGEDOWN, {kVkNext, true}},
        {SDLK_END, {kVkEnd, true}},
        {SDLK_HOME, {kVkHome, true}},
        {SDLK_LEFT, {kVkLeft, true}},
        {SDLK_UP, {kVkUp, true}},
        {SDLK_RIGHT, {kVkRight, true}},
        {SDLK_DOWN, {kVkDown, true}},
        {SDLK_PRINTSCREEN, {kVkSnapshot, true}},
        {SDLK_INSERT, {kVkInsert, true}},
        {SDLK_DELETE, {kVkDelete, true}},
        {SDLK_LGUI, {91, true}},
        {SDLK_RGUI, {92, true}},
        {SDLK_APPLICATION, {93, true}},
        {SDLK_KP_MULTIPLY, {kVkMultiply, false}},
        {SDLK_KP_PLUS, {kVkAdd, false}},
        {SDLK_KP_MINUS, {kVkSubtract, false}},
        {SDLK_KP_PERIOD, {kVkDecimal, false}},
        {SDLK_KP_DIVIDE, {kVkDivide, true}},
        {SDLK_NUMLOCKCLEAR, {kVkNumLock, true}},
        {SDLK_SCROLLLOCK, {kVkScroll, false}},
        {SDLK_SEMICOLON, {kVkOem1, false}},
        {SDLK_EQUALS, {kVkOemPlus, false}},
        {SDLK_COMMA, {kVkOemComma, false}},
        {SDLK_MINUS, {kVkOemMinus, false}},
        {SDLK_PERIOD, {kVkOemPeriod, false}},
        {SDLK_SLASH, {kVkOem2, false}},
        {SDLK_BACKQUOTE, {kVkOem3, false}},
        {SDLK_LEFTBRACKET, {kVkOem4, false}},
        {SDLK_BACKSLASH, {kVkOem5, false}},
        {SDLK_RIGHTBRACKET, {kVkOem6, false}},
        {SDLK_QUOTE, {kVkOem7, false}},
    };
    return table;
}

// A fallback by physical position. In scancode order 0 comes after 9, so 1–9 are offset from kVk0
// + 1 and 0 is handled separately. For example, SDL_SCANCODE_3 gives kVk0 + 3. Any other key gives
// 0.
int VirtualKeyOfScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return kVkA + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return kVk0 + 1 + (sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0)
        return kVk0;
    return 0;
}

// Every other field keeps TSystemMessage's default value.
TSystemMessage Message(ESystemMessage type) {
    TSystemMessage m;
    m.type = type;
    return m;
}

// Each window event gives one message, except focus changes, which may give two. Any event not
// listed becomes kOther.
void AddWindowEvent(const SDL_WindowEvent& w, const TTranslationContext& context, std::vector<TSystemMessage>& out) {
    using enum ESystemMessage;
    switch (w.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
        out.push_back(Message(kPaint));
        break;
    case SDL_WINDOWEVENT_CLOSE:
        out.push_back(Message(kClose));
        break;
    case SDL_WINDOWEVENT_MINIMIZED: {
        TSystemMessage m = Message(kSize);
        m.minimised = true;
        out.push_back(m);
        break;
    }
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        // Restore and maximise send kSize with minimised left at its default.
        out.push_back(Message(kSize));
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: {
        // On activation by a click, kMouseActivate is sent before kActivateApp; on focus loss,
        // kCaptureChanged comes first.
        if (context.buttonHeld)
            out.push_back(Message(kMouseActivate));
        TSystemMessage m = Message(kActivateApp);
        m.active = true;
        out.push_back(m);
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_LOST: {
        if (context.captured)
            out.push_back(Message(kCaptureChanged));
        TSystemMessage m = Message(kActivateApp);
        m.active = false;
        out.push_back(m);
        break;
    }
    case SDL_WINDOWEVENT_LEAVE:
        out.push_back(Message(kMouseLeave));
        break;
    default:
        out.push_back(Message(kOther));
        break;
    }
}

// With Alt held, a key down becomes kSysKeyDown and a key up becomes kOther. A key without a
// virtual key also becomes kOther. Auto-repeats are not told apart from the first press.
void AddKey(const SDL_KeyboardEvent& k, std::vector<TSystemMessage>& out) {
    using enum ESystemMessage;
    bool extended = false;
    int vk = VirtualKeyOf(k.keysym, extended);
    const bool alt = (k.keysym.mod & KMOD_ALT) != 0;
    if (vk == 0) {
        out.push_back(Message(kOther));
        return;
    }
    TSystemMessage m = Message(k.type == SDL_KEYUP ? (alt ? kOther : kKeyUp) : (alt ? kSysKeyDown : kKeyDown));
    m.key = vk;
    m.shift = (k.keysym.mod & KMOD_SHIFT) != 0;
    m.control = (k.keysym.mod & KMOD_CTRL) != 0;
    m.alt = alt;
    m.extended = extended;
    out.push_back(m);

    // The keys that the system's translation turns into characters as well as key presses.
    if (k.type == SDL_KEYDOWN && !alt && (vk == kVkBack || vk == kVkTab || vk == kVkReturn || vk == kVkEscape)) {
        TSystemMessage c = Message(kChar);
        c.key = vk;
        out.push_back(c);
    }
}

} // namespace

// Checks in order: letters, digits, F1–F24, keypad digits, the table, and then the scancode. This
// lets a non-Latin layout still give letters and digits by position. For example, SDLK_F13 gives
// kVkF1 + 12.
int VirtualKeyOf(const SDL_Keysym& keysym, bool& extended) {
    extended = false;
    SDL_Keycode code = keysym.sym;
    if (code >= SDLK_a && code <= SDLK_z)
        return kVkA + (code - SDLK_a);
    if (code >= SDLK_0 && code <= SDLK_9)
        return kVk0 + (code - SDLK_0);
    if (code >= SDLK_F1 && code <= SDLK_F12)
        return kVkF1 + (code - SDLK_F1);
    if (code >= SDLK_F13 && code <= SDLK_F24)
        return kVkF1 + 12 + (code - SDLK_F13);
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9)
        return kVkNumpad0 + 1 + (code - SDLK_KP_1);
    // In SDL's keycodes, the keypad 0 follows the keypad 9, so it is handled separately.
    if (code == SDLK_KP_0)
        return kVkNumpad0;
    auto it = KeyTable().find(code);
    if (it != KeyTable().end()) {
        extended = it->second.extended;
        return it->second.vk;
    }
    return VirtualKeyOfScancode(keysym.scancode);
}

// Decodes one code point per loop and moves U+0410–U+044F, U+0401 and U+0451 onto single-byte
// codes. Every other code point passes unchanged.
std::vector<int> CharacterCodes(const std::string& utf8) {
    std::vector<int> codes;
    size_t i = 0;
    while (i < utf8.size()) {
        uint32_t cp = 0;
        if (!DecodeUtf8(utf8, i, cp))
            continue; // Not a whole sequence: the byte is skipped
        // For example, U+042F gives 0xC0 + 0x1F = 0xDF.
        if (cp >= 0x410 && cp <= 0x44f)
            cp = 0xc0 + (cp - 0x410);
        else if (cp == 0x401)
            cp = 0xa8; // Ё
        else if (cp == 0x451)
            cp = 0xb8; // ё
        codes.push_back(static_cast<int>(cp));
    }
    return codes;
}

// SDL mouse events carry no modifiers, so pointer messages take Shift and Ctrl from the context.
// Key messages take theirs from the event's keysym.
void TranslateSdlEvent(const SDL_Event& e, const TTranslationContext& context, std::vector<TSystemMessage>& out) {
    using enum ESystemMessage;
    const bool shift = (context.modifiers & KMOD_SHIFT) != 0;
    const bool control = (context.modifiers & KMOD_CTRL) != 0;
    auto pointer = [&](ESystemMessage type, int x, int y) {
        TSystemMessage m = Message(type);
        m.x = x;
        m.y = y;
        m.shift = shift;
        m.control = control;
        return m;
    };
    switch (e.type) {
    case SDL_QUIT:
        out.push_back(Message(kQuit));
        break;
    case SDL_WINDOWEVENT:
        AddWindowEvent(e.window, context, out);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        AddKey(e.key, out);
        break;
    case SDL_TEXTINPUT:
        // Each code point of the text becomes its own kChar.
        for (int code : CharacterCodes(e.text.text)) {
            TSystemMessage m = Message(kChar);
            m.key = code;
            out.push_back(m);
        }
        break;
    case SDL_MOUSEMOTION:
        out.push_back(pointer(kMouseMove, e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // The message starts as kOther, so an unknown button is still sent, with its coordinates.
        // An X button released also stays kOther but keeps its button number.
        TSystemMessage m = pointer(kOther, e.button.x, e.button.y);
        switch (e.button.button) {
        case SDL_BUTTON_LEFT:
            m.type = down ? kLeftDown : kLeftUp;
            break;
        case SDL_BUTTON_RIGHT:
            m.type = down ? kRightDown : kRightUp;
            break;
        case SDL_BUTTON_MIDDLE:
            m.type = down ? kMiddleDown : kMiddleUp;
            break;
        case SDL_BUTTON_X1:
            m.type = down ? kXButtonDown : kOther;
            m.button = 1;
            break;
        case SDL_BUTTON_X2:
            m.type = down ? kXButtonDown : kOther;
            m.button = 2;
            break;
        default:
            break;
        }
        out.push_back(m);
        break;
    }
    case SDL_MOUSEWHEEL: {
        TSystemMessage m = pointer(kWheel, e.wheel.mouseX, e.wheel.mouseY);
        int delta = e.wheel.y;
        // Flipped input is negated so the sign always means the same physical direction. Only
        // vertical movement is used.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            delta = -delta;
        m.wheel = delta;
        out.push_back(m);
        break;
    }
    // A device reset and a display event both report a display change.
    case SDL_RENDER_DEVICE_RESET:
    case SDL_DISPLAYEVENT:
        out.push_back(Message(kDisplayChange));
        break;
    default:
        out.push_back(Message(kOther));
        break;
    }
}

} // namespace platform::sdl
