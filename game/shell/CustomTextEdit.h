// TCustomTextEdit: the game's text entry (registered as "TextEdit"). Adds typing sounds, an initial text that
// goes away at the first key or click ("clearinitial"), a window enabled only while the text is not empty
// ("enablewindow"), and Cyrillic letters entered as UTF-8 (up to 30 bytes of text). Control characters never
// enter the text, and the forward Delete key edits nothing.
#pragma once

#include "base/MersenneTwister.h"
#include "controls/TextEdit.h"

#include <string>

class TCustomTextEdit : public TTextEdit {
public:
    // Cyrillic letters are taken only while the text is shorter than this many bytes.
    static constexpr size_t kCyrillicByteLimit = 30;
    static constexpr int kTypingSoundCount = 4;

    static TWindow* Create();

    const char* GetClassName() const override;
    bool IsKindOf(ClassId classId) const override;
    // Style keys "clearinitial" and "enablewindow", then those of the text edit.
    void Init(const TWindowStyle& style) override;
    bool OnMouseUp(TPoint point) override;
    bool OnChar(char character) override;
    bool OnKeyDown(int key, int modifiers) override;
    bool OnEditEvent(int kind, int character) override;

    bool IsInitialTextPending() const { return mInitialPending; }
    const std::string& GetEnableWindow() const { return mEnableWindow; }
    // The two UTF-8 bytes of a Windows-1251 Cyrillic letter (0xC0 А … 0xFF я).
    static std::string CyrillicUtf8(unsigned char code);

private:
    void ClearInitialText();
    void PlayTypingSound();
    // The enable window follows whether the text is empty.
    void UpdateEnableWindow();

    TMersenneTwister mRandom; // Its own generator, at the fixed construction seed
    bool mInitialPending = false;
    std::string mEnableWindow;
};
