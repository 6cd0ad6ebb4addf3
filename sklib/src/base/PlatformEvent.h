// The platform event record that the event pump hands to the window manager.
#pragma once

#include <cstdint>

enum EEventKind : int32_t {
    kEventIdle = 1,          // No message was waiting
    kEventNothing = 2,       // Message consumed or ignored
    kEventClose = 3,         // The user closed the application window
    kEventQuit = 4,          // A quit message arrived
    kEventLeftDown = 5,      //
    kEventOtherButton = 6,   // Data: EOtherButton
    kEventLeftUp = 7,        //
    kEventMouseMove = 8,     // Pointer, or deltas in relative-mouse mode
    kEventMouseLeave = 9,    // Pointer left the window or capture went elsewhere
    kEventMouseHover = 10,   //
    kEventKeyDown = 11,      // Data: virtual key
    kEventKeyUp = 12,        // Data: virtual key
    kEventChar = 13,         // Data: character code
    kEventRedraw = 14,       //
    kEventDisplayReset = 16, //
    kEventActivity = 17,     // Data: 1 active, 0 inactive
    kEventFullScreen = 18,   // Data: new full-screen flag
};

// Codes carried in the data of kind 6.
enum EOtherButton : int32_t {
    kOtherRightUp = 0,
    kOtherRightDown = 1,
    kOtherMiddleUp = 2,
    kOtherMiddleDown = 3,
    kOtherX1Down = 4,
    kOtherX2Down = 5,
    kOtherWheelForward = 6,
    kOtherWheelBack = 7,
};

// Modifier bits.
enum EEventModifier : int32_t {
    kModShift = 1 << 0,
    kModControl = 1 << 1,
    kModAlt = 1 << 2,
    kModExtended = 1 << 3,
};

struct TPlatformEvent {
    int32_t kind = kEventNothing;
    int32_t data = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t modifiers = 0;

    friend bool operator==(const TPlatformEvent&, const TPlatformEvent&) = default;
};
