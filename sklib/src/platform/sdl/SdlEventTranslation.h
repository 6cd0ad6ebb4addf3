// SDL events to system messages: keys to virtual-key numbering, text to character codes, window events to
// the window-level messages the event pump's window procedure expects.
#pragma once

#include "platform/SystemMessage.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace platform::sdl {

// State of the moment that an SDL event does not carry itself.
struct TTranslationContext {
    SDL_Keymod modifiers = KMOD_NONE; // For button and wheel messages
    bool buttonHeld = false;          // A mouse button is down when focus arrives: activation by a click
    bool captured = false;            // We hold the mouse capture when focus leaves
};

// Appends the messages one SDL event stands for (none, one or several).
void TranslateSdlEvent(const SDL_Event& event, const TTranslationContext& context, std::vector<TSystemMessage>& out);

// Virtual key of an SDL key (layout keycode first, physical position for letters and digits of other scripts);
// 0 when the key has none. Sets extended for the keys of the extended block.
int VirtualKeyOf(const SDL_Keysym& keysym, bool& extended);

// Character codes of typed UTF-8 text: ASCII as is, Cyrillic as Windows-1251 codes, other code points as is.
std::vector<int> CharacterCodes(const std::string& utf8);

} // namespace platform::sdl
