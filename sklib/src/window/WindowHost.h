// TWindowHost: what the window system and the window script need from the program around them: its event pump
// (activity, relative mouse, quitting), its renderer, its string table and the clipboard. The app layer
// registers one while it runs; without one nothing is drawn and nothing quits.
#pragma once

#include <string>

class TEventPump;
class TRenderer;
class TStringTable;

class TWindowHost {
public:
    virtual ~TWindowHost() = default;
    // The program's event pump, renderer and string table, or null while there is none.
    virtual TEventPump* FindPump() = 0;
    virtual TRenderer* FindRenderer() = 0;
    virtual TStringTable* FindStringTable() = 0;
    virtual bool CopyToClipboard(const std::string& text) = 0;
    // The text on the clipboard (empty when there is none).
    virtual std::string GetClipboardText() = 0;
    // While a movie plays the game cursor is hidden (the system arrow shown when the movie takes input);
    // afterwards the game's cursor setting comes back.
    virtual void SetMovieCursor(bool moviePlaying, bool showArrow) {
        (void)moviePlaying;
        (void)showArrow;
    }

    // The current host (the most recently registered one still registered), or null. The app layer registers
    // one with TCurrentInstance<TWindowHost>::Enter while it runs.
    static TWindowHost* Current();
    // The current host's pump, renderer and string table; null without a host or while it has none.
    static TEventPump* CurrentPump();
    static TRenderer* CurrentRenderer();
    static TStringTable* CurrentStringTable();
};
