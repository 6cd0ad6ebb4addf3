// TTextEdit: a one-line text entry. Typed characters go into a UTF-8 buffer at the caret (up to a maximum
// length in characters), Backspace, Delete, Left and Right edit and move, Tab moves to the next edit of the
// dialog, control+V or Insert pastes. Every step asks OnEditEvent first, so a derived edit can refuse or react
// (its own length rule, typing sounds). The caret blinks while the edit has the keyboard focus.
#pragma once

#include "controls/Text.h"

#include <cstdint>
#include <string>
#include <vector>

class TTextEdit : public TText {
public:
    static constexpr int kDefaultLength = 10;
    static constexpr int kBlinkPeriodMs = 800;
    // Below this time in the period the caret is hidden.
    static constexpr int kBlinkHiddenMs = 401;
    // Kinds of OnEditEvent.
    enum EEditEvent : int {
        kEditInsert = 0,   // A character is about to be inserted
        kEditBackward = 1, // Backspace or Left
        kEditReturn = 2,   // Return (allowed: the layer's default action follows)
        kEditTab = 3,      // Tab (refused: the focus moves to the next edit)
        kEditPaste = 4,    // A paste
        kEditBoundary = 5, // Refused: the buffer is full, or there is nothing to delete
    };

    static TWindow* Create();
    TTextEdit();

    const char* GetClassName() const override;
    bool IsKindOf(ClassId classId) const override;
    // Style keys: "password", "length", "ignore", then those of the text; the label is the first buffer.
    void Init(const TWindowStyle& style) override;
    bool OnAnimate() override;
    bool OnChar(char character) override;
    bool OnKeyDown(int key, int modifiers) override;
    void OnFocusGained(TWindow* previous) override;
    // The buffer (the caret goes to its end).
    void SetText(const std::string& text) override;
    std::string GetText() const override;

    // Extra virtual operation: answers whether the step may happen.
    virtual bool OnEditEvent(int kind, int character);

    const std::string& GetBuffer() const { return mBuffer; }
    // Caret position in characters.
    int GetCaret() const { return mCaret; }
    void SetCaret(int caret);
    // Length of the buffer in characters.
    int GetLength() const;
    int GetMaxLength() const { return mMaxLength; }
    void SetMaxLength(int length) { mMaxLength = length; }
    bool IsPassword() const { return mPassword; }
    void SetPassword(bool password);
    const std::string& GetIgnore() const { return mIgnore; }
    // The text as laid out now (stars, escapes, and the caret marker while it shows).
    const std::string& GetShownText() const { return mShown; }
    bool IsCaretShown() const { return mCaretShown; }

    // The character a key event carries, as a code point (ASCII as is, Cyrillic from its Windows-1251 code).
    static uint32_t CodePointOf(char character);
    // The edits of this edit's layer, in the order they were made (the Tab group).
    std::vector<TTextEdit*> GetGroup() const;

protected:
    // Inserts a code point at the caret when OnEditEvent (kEditInsert) allows it; answers whether it went in.
    bool InsertCharacter(uint32_t codePoint, int character);
    // Removes the character before (or after) the caret; false at the start (or end).
    bool DeleteBefore();
    bool DeleteAfter();
    // Lays the buffer out again (and the caret when it shows).
    void Refresh();
    // Tells the parents that the text changed (a message of kind 7 named with the edit's name).
    void NotifyChanged();
    // Moves the focus to the next edit of the group, wrapping.
    void FocusNext();
    bool HasFocus() const;
    void Paste();

    std::string mBuffer;
    int mCaret = 0;
    int mMaxLength = kDefaultLength;
    bool mPassword = false;
    std::string mIgnore;

private:
    size_t ByteOffset(int caret) const;
    bool IsIgnored(uint32_t codePoint) const;

    std::string mShown;
    bool mCaretShown = false;
};
