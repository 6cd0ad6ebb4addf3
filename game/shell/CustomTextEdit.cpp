// The game's text entry: typing sounds, initial text, enable window, Cyrillic letters.
#include "game/shell/CustomTextEdit.h"

#include "game/GameSound.h"
#include "platform/VirtualKeys.h"
#include "window/ModalWindow.h"
#include "window/WindowManager.h"
#include "window/WindowStyle.h"

#include <cstdio>

namespace {

constexpr unsigned char kFirstCyrillic = 0xC0;

// RandomInt of the game's generators: the next output scaled below 1, mapped onto lo … hi.
int RandomInt(TMersenneTwister& random, int lo, int hi) {
    const float u = static_cast<float>(random.Next() * 2.3283063671497593e-10);
    const int value = static_cast<int>(u * static_cast<float>(hi - lo + 1)) + lo;
    return value > hi ? hi : value;
}

bool IsControlCharacter(int character) {
    const int code = character & 0xff;
    return code < 32 || code == 127;
}

// The first window of that name in the window tree, searched from the top layer down.
TWindow* FindAnywhere(const std::string& name) {
    TWindowManager* manager = CurrentWindowManager();
    if (!manager)
        return nullptr;
    for (TModalWindow* layer : manager->GetModalStack())
        if (TWindow* found = layer->FindChildByName(name, -1))
            return found;
    return nullptr;
}

} // namespace

TWindow* TCustomTextEdit::Create() {
    return new TCustomTextEdit();
}

const char* TCustomTextEdit::GetClassName() const {
    return "TCustomTextEdit";
}

bool TCustomTextEdit::IsKindOf(ClassId classId) const {
    return classId == &TCustomTextEdit::Create || TTextEdit::IsKindOf(classId);
}

void TCustomTextEdit::Init(const TWindowStyle& style) {
    mInitialPending = style.GetBool("clearinitial", false);
    mEnableWindow = style.GetString("enablewindow", "");
    TTextEdit::Init(style);
}

std::string TCustomTextEdit::CyrillicUtf8(unsigned char code) {
    if (code < kFirstCyrillic)
        return "";
    if (code < 0xF0)
        return std::string{static_cast<char>(0xD0), static_cast<char>(code - 0x30)};
    return std::string{static_cast<char>(0xD1), static_cast<char>(code - 0x70)};
}

void TCustomTextEdit::ClearInitialText() {
    if (!mInitialPending)
        return;
    mInitialPending = false;
    SetText("");
}

void TCustomTextEdit::PlayTypingSound() {
    char name[64];
    std::snprintf(name, sizeof name, "audio/sfx/sfx_typing_%02d.ogg?group=1000",
                  RandomInt(mRandom, 1, kTypingSoundCount));
    PlayGameSound(name);
}

void TCustomTextEdit::UpdateEnableWindow() {
    if (mEnableWindow.empty())
        return;
    TWindow* window = FindAnywhere(mEnableWindow);
    if (!window)
        return;
    const int flags = window->GetFlags();
    window->SetFlags(GetBuffer().empty() ? flags & ~kWindowEnabled : flags | kWindowEnabled);
    if (TWindowManager* manager = CurrentWindowManager())
        manager->Invalidate();
}

bool TCustomTextEdit::OnMouseUp(TPoint point) {
    if (mInitialPending) {
        ClearInitialText();
        return true;
    }
    return TTextEdit::OnMouseUp(point);
}

bool TCustomTextEdit::OnEditEvent(int kind, int character) {
    // Only Backspace deletes; the forward Delete key and the Left key edit nothing.
    if (kind == kEditBackward && character != kVkBack)
        return false;
    ClearInitialText();
    if (kind == kEditInsert) {
        // A name is one line of text: no control characters.
        if (IsControlCharacter(character) || !TTextEdit::OnEditEvent(kind, character))
            return false;
        PlayTypingSound();
        return true;
    }
    return TTextEdit::OnEditEvent(kind, character);
}

bool TCustomTextEdit::OnChar(char character) {
    const auto code = static_cast<unsigned char>(character);
    if (code >= kFirstCyrillic && HasFlag(kWindowEnabled)) {
        // Cyrillic letters arrive as their Windows-1251 codes and are stored as UTF-8.
        ClearInitialText();
        if (GetBuffer().size() < kCyrillicByteLimit) {
            SetText(GetBuffer() + CyrillicUtf8(code));
            PlayTypingSound();
            NotifyChanged();
        }
        UpdateEnableWindow();
        return true;
    }
    // Backspace removes a whole letter (the base deletes by character).
    const bool handled = TTextEdit::OnChar(character);
    UpdateEnableWindow();
    return handled;
}

bool TCustomTextEdit::OnKeyDown(int key, int modifiers) {
    if (key == kVkDelete && HasFlag(kWindowEnabled))
        return true; // The forward Delete key edits nothing
    const bool handled = TTextEdit::OnKeyDown(key, modifiers);
    UpdateEnableWindow();
    return handled;
}
