// A system message as the platform's window system delivers it, before the event pump translates it.
// Each backend turns its own events into these; the pump's translation and window procedure work on them only.
#pragma once

#include <cstdint>

enum class ESystemMessage {
    kPaint,      // The window was painted over
    kQuit,       // Quit request (posted quit, or a signal from outside)
    kKeyDown,    // key: virtual key; extended flag
    kSysKeyDown, // Key down with Alt held
    kKeyUp,      //
    kChar,       // key: character code
    kMouseMove,  // x, y: client coordinates
    kLeftDown,
    kLeftUp,
    kRightDown,
    kRightUp,
    kMiddleDown,
    kMiddleUp,
    kXButtonDown,    // button: 1 or 2 (0 when neither)
    kWheel,          // wheel: positive forward, negative back
    kCaptureChanged, // ownWindow: the new owner is the application window itself
    kMouseHover,
    kMouseLeave,
    kClose,         // The close box or the window menu's Close
    kDestroy,       // The window is gone
    kSize,          // minimised: true when minimised, false when restored or maximised
    kActivateApp,   // active: the new state
    kMouseActivate, // The window is being activated by a mouse click
    kDisplayChange, // Display settings changed
    kOther,         // Anything else
};

struct TSystemMessage {
    ESystemMessage type = ESystemMessage::kOther;
    int32_t key = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t button = 0;
    int32_t wheel = 0;
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool extended = false;
    bool active = false;
    bool minimised = false;
    bool ownWindow = false;
};
