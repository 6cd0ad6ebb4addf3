// SDL events through the translation and the headless pump: what a window sees for each kind of input.
#include "PumpFixture.h"

#include "platform/VirtualKeys.h"
#include "platform/sdl/SdlEventTranslation.h"

#include <gtest/gtest.h>

using platform::sdl::CharacterCodes;
using platform::sdl::TranslateSdlEvent;
using platform::sdl::TTranslationContext;

namespace {

// The event is zeroed first, so unused fields stay zero. The scancode defaults to unknown, and
// only the by-position row sets one.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE, SDL_Scancode sc = SDL_SCANCODE_UNKNOWN) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.keysym.scancode = sc;
    return e;
}
SDL_Event ButtonEvent(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// No window ID is set; the translation is given only the event subtype.
SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
// mouseX and mouseY become the record's coordinates, e.g. (9, 8) in the wheel row.
SDL_Event WheelEvent(int y, int mx, int my) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.mouseX = mx;
    e.wheel.mouseY = my;
    return e;
}
SDL_Event MotionEvent(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
SDL_Event TextEvent(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // SDL_strlcpy is bounded by the event's fixed text buffer.
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    return e;
}

// Every record the pump returns for one SDL event, up to the idle tick that follows.
std::vector<TPlatformEvent> Records(const SDL_Event& event, const TTranslationContext& context = {}) {
    // Translates the event once and pushes every resulting message into a fresh fixture. It then
    // collects records up to the first idle. A state a message only marks pending shows up as a
    // nothing record followed by the pending record.
    TPumpFixture f;
    std::vector<TSystemMessage> messages;
    TranslateSdlEvent(event, context, messages);
    for (const TSystemMessage& m : messages)
        f.backend.Push(m);
    std::vector<TPlatformEvent> records;
    for (TPlatformEvent e = f.Next(); e.kind != kEventIdle; e = f.Next())
        records.push_back(e);
    return records;
}

using R = std::vector<TPlatformEvent>;

} // namespace

// Button events carry no modifiers here, so shiftHeld supplies them through the context.
// clickActivates marks a button as held when focus arrives.
TEST(SdlEventTranslation, EventsBecomeTheDesignedRecords) {
    TTranslationContext shiftHeld;
    shiftHeld.modifiers = KMOD_LSHIFT;
    TTranslationContext clickActivates;
    clickActivates.buttonHeld = true;

    struct TCase {
        const char* what;
        SDL_Event event;
        TTranslationContext context;
        R expected;
    };
    // Letters come out upper case, and a keysym from another script maps by its scancode.
    // Backspace, return and escape add a character record with codes 8, 13 and 27. The close box,
    // minimise, focus changes and leave each start with a nothing record, and focus by click has
    // two.
    const TCase cases[] = {
        {"letter", KeyEvent(SDL_KEYDOWN, SDLK_q), {}, R{{kEventKeyDown, 'Q', 0, 0, 0}}},
        {"digit with shift", KeyEvent(SDL_KEYDOWN, SDLK_7, KMOD_LSHIFT), {}, R{{kEventKeyDown, '7', 0, 0, kModShift}}},
        {"F1", KeyEvent(SDL_KEYDOWN, SDLK_F1), {}, R{{kEventKeyDown, kVkF1, 0, 0, 0}}},
        {"F12", KeyEvent(SDL_KEYDOWN, SDLK_F12), {}, R{{kEventKeyDown, 123, 0, 0, 0}}},
        {"arrow is extended", KeyEvent(SDL_KEYDOWN, SDLK_RIGHT), {}, R{{kEventKeyDown, kVkRight, 0, 0, kModExtended}}},
        {"delete", KeyEvent(SDL_KEYDOWN, SDLK_DELETE, KMOD_LCTRL), {},
         R{{kEventKeyDown, kVkDelete, 0, 0, kModControl | kModExtended}}},
        {"letter of another script by position", KeyEvent(SDL_KEYDOWN, 0x439, KMOD_NONE, SDL_SCANCODE_Q), {},
         R{{kEventKeyDown, 'Q', 0, 0, 0}}},
        {"backspace also types", KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE), {},
         R{{kEventKeyDown, kVkBack, 0, 0, 0}, {kEventChar, 8, 0, 0, 0}}},
        {"return also types", KeyEvent(SDL_KEYDOWN, SDLK_RETURN), {},
         R{{kEventKeyDown, kVkReturn, 0, 0, 0}, {kEventChar, 13, 0, 0, 0}}},
        {"escape also types", KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE), {},
         R{{kEventKeyDown, kVkEscape, 0, 0, 0}, {kEventChar, 27, 0, 0, 0}}},
        {"key up", KeyEvent(SDL_KEYUP, SDLK_a), {}, R{{kEventKeyUp, 'A', 0, 0, 0}}},
        {"alt+letter", KeyEvent(SDL_KEYDOWN, SDLK_x, KMOD_LALT | KMOD_LCTRL), {},
         R{{kEventKeyDown, 'X', 0, 0, kModAlt | kModControl}}},
        {"alt+return", KeyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), {}, R{{kEventFullScreen, 1, 0, 0, 0}}},
        {"alt+F1", KeyEvent(SDL_KEYDOWN, SDLK_F1, KMOD_RALT), {}, R{{kEventNothing, 0, 0, 0, 0}}},
        {"insert alone", KeyEvent(SDL_KEYDOWN, SDLK_INSERT), {}, R{{kEventNothing, 0, 0, 0, 0}}},
        {"shift+insert", KeyEvent(SDL_KEYDOWN, SDLK_INSERT, KMOD_RSHIFT), {},
         R{{kEventKeyDown, kVkInsert, 0, 0, kModShift | kModExtended}}},
        {"unknown key", KeyEvent(SDL_KEYDOWN, SDLK_AUDIOPLAY), {}, R{{kEventNothing, 0, 0, 0, 0}}},
        {"text", TextEvent("a\xd0\x96"), {}, R{{kEventChar, 'a', 0, 0, 0}, {kEventChar, 0xc6, 0, 0, 0}}},
        {"motion", MotionEvent(120, 80), {}, R{{kEventMouseMove, 0, 120, 80, 0}}},
        {"left down with shift", ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 4), shiftHeld,
         R{{kEventLeftDown, 0, 3, 4, kModShift}}},
        {"left up", ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 3, 4), shiftHeld, R{{kEventLeftUp, 0, 3, 4, 0}}},
        {"right down", ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 3, 4), {},
         R{{kEventOtherButton, 1, 3, 4, 0}}},
        {"middle up", ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 3, 4), {}, R{{kEventOtherButton, 2, 3, 4, 0}}},
        {"X2 down", ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X2, 3, 4), {}, R{{kEventOtherButton, 5, 3, 4, 0}}},
        {"wheel back", WheelEvent(-1, 9, 8), {}, R{{kEventOtherButton, 7, 9, 8, 0}}},
        {"exposed", WindowEvent(SDL_WINDOWEVENT_EXPOSED), {}, R{{kEventRedraw, 0, 0, 0, 0}}},
        {"close box", WindowEvent(SDL_WINDOWEVENT_CLOSE), {}, R{{kEventNothing, 0, 0, 0, 0}, {kEventClose, 0, 0, 0, 0}}},
        {"minimised", WindowEvent(SDL_WINDOWEVENT_MINIMIZED), {},
         R{{kEventNothing, 0, 0, 0, 0}, {kEventActivity, 0, 0, 0, 0}}},
        {"focus lost", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), {},
         R{{kEventNothing, 0, 0, 0, 0}, {kEventActivity, 0, 0, 0, 0}}},
        {"focus by click", WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), clickActivates,
         R{{kEventNothing, 0, 0, 0, 0}, {kEventNothing, 0, 0, 0, 0}, {kEventActivity, 1, 0, 0, 0}}},
        {"leave", WindowEvent(SDL_WINDOWEVENT_LEAVE), {},
         R{{kEventNothing, 0, 0, 0, 0}, {kEventMouseLeave, 0, 0, 0, 0}}},
        {"signal quit", [] { SDL_Event e{}; e.type = SDL_QUIT; return e; }(), {}, R{{kEventQuit, 0, 0, 0, 0}}},
    };
    for (const TCase& c : cases) {
        // The row name is streamed so a failure says which case broke.
        EXPECT_EQ(Records(c.event, c.context), c.expected) << c.what;
    }
}

// Codes are produced per code point. Cyrillic letters become the eight-bit codes noted beside each
// case, and other code points keep their values. An invalid byte is skipped on its own and reading
// resumes at the next byte, which the last case checks.
TEST(SdlEventTranslation, CharacterCodesMapCyrillicToItsEightBitCodes) {
    EXPECT_EQ(CharacterCodes("Az"), (std::vector<int>{'A', 'z'}));
    EXPECT_EQ(CharacterCodes("\xd0\x90\xd1\x8f"), (std::vector<int>{0xc0, 0xff})); // А, я
    EXPECT_EQ(CharacterCodes("\xd0\x81\xd1\x91"), (std::vector<int>{0xa8, 0xb8})); // Ё, ё
    EXPECT_EQ(CharacterCodes("\xc3\xa9"), (std::vector<int>{0xe9}));               // é keeps its code point
    EXPECT_EQ(CharacterCodes("\xe2\x82\xac"), (std::vector<int>{0x20ac}));         // €
    // Broken sequences are skipped byte by byte, the rest still read.
    EXPECT_EQ(CharacterCodes("\xd0x\xff"
                             "b\xe2\x82"),
              (std::vector<int>{'x', 'b'}));
}
