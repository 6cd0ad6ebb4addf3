// TTextEdit: typing, editing keys, paste, Tab through the group, and the blinking caret.
#include "controls/TextEdit.h"

#include "base/PlatformEvent.h"
#include "base/Utf8.h"
#include "controls/StyleFlag.h"
#include "platform/VirtualKeys.h"
#include "window/Message.h"
#include "window/ModalWindow.h"
#include "window/WindowHost.h"
#include "window/WindowManager.h"
#include "window/WindowSpider.h"
#include "window/WindowStyle.h"

#include <algorithm>

namespace {

// Interval passed to ScheduleAnimation in Init; each tick runs OnAnimate, which checks the blink
// again through Refresh.
constexpr int64_t kCaretTickMs = 50;
// Markup put into the laid-out text at the caret position, and only while the caret shows.
constexpr const char* kCursorMarkup = "<cursor>";

// Code points of a UTF-8 text; malformed bytes count as one character each (Latin-1).
std::vector<uint32_t> CodePoints(const std::string& text) {
    // Each call decodes the whole text again, so every length and offset query costs one pass over
    // the buffer.
    std::vector<uint32_t> points;
    size_t at = 0;
    while (at < text.size()) {
        size_t from = at;
        uint32_t cp = 0;
        // On a malformed sequence the byte where it starts becomes the code point, so a lone 0xe9
        // byte counts as U+00E9.
        if (!DecodeUtf8(text, at, cp))
            cp = static_cast<unsigned char>(text[from]);
        points.push_back(cp);
    }
    return points;
}

// A character of the buffer as layout text: markup brackets and the escape character are escaped.
void AppendShown(std::string& out, uint32_t cp) {
    // Only '<' and the backslash get a backslash in front; '>' passes as is. Example: a<b is laid
    // out as a\<b.
    if (cp == '<' || cp == '\\')
        out += '\\';
    AppendUtf8(out, cp);
}

// Collects the edits of a layer in the order they were made, without entering other layers.
class TTextEditSpider : public TWindowSpider {
public:
    std::vector<TTextEdit*> edits;
    bool Visit(TWindow* window) override {
        // A nested modal root stops the walk down that branch, so a dialog opened on top keeps its
        // own Tab group.
        if (window->HasFlag(kWindowModalRoot))
            return true;
        if (window->IsKindOf(&TTextEdit::Create))
            edits.push_back(static_cast<TTextEdit*>(window));
        // Children are visited after their parent, so the edits come in the tree order that
        // ForEachChild gives.
        window->ForEachChild(*this, true);
        return true;
    }
};

} // namespace

TWindow* TTextEdit::Create() {
    return new TTextEdit();
}

TTextEdit::TTextEdit() {
    // Marks the edit as able to take the keyboard focus; HasFocus and the blinking caret depend on
    // it.
    AddFlagsQuiet(kWindowTakesFocus);
}

const char* TTextEdit::GetClassName() const {
    return "TTextEdit";
}

bool TTextEdit::IsKindOf(ClassId classId) const {
    return classId == &TTextEdit::Create || TText::IsKindOf(classId);
}

void TTextEdit::Init(const TWindowStyle& style) {
    mPassword = ReadStyleFlag(style, "password");
    mMaxLength = style.GetInt("length", kDefaultLength);
    mIgnore = style.GetString("ignore", "");
    // The base reads the rest of the style first. Its label becomes the starting buffer, read
    // through TText::GetText because this class's GetText returns mBuffer.
    TText::Init(style);
    mBuffer = TText::GetText();
    // The caret starts after the last character.
    mCaret = GetLength();
    Refresh();
    ScheduleAnimation(kCaretTickMs, true, true, false);
}

uint32_t TTextEdit::CodePointOf(char character) {
    auto code = static_cast<unsigned char>(character);
    // Bytes 0xc0 to 0xff map in order onto U+0410 to U+044F, so 0xc0 gives U+0410 and 0xff gives
    // U+044F. The two bytes below handle the letters outside that run, and every other byte is its
    // own code point.
    if (code >= 0xc0)
        return 0x410 + (code - 0xc0);
    if (code == 0xa8)
        return 0x401; // Yo
    if (code == 0xb8)
        return 0x451; // yo
    return code;
}

int TTextEdit::GetLength() const {
    // Counted in code points, not bytes.
    return static_cast<int>(CodePoints(mBuffer).size());
}

size_t TTextEdit::ByteOffset(int caret) const {
    size_t at = 0;
    // Walks caret code points from the start and stops at the buffer end, so caret 0 gives 0 and
    // caret GetLength() gives mBuffer.size().
    for (int i = 0; i < caret && at < mBuffer.size(); ++i) {
        uint32_t cp = 0;
        DecodeUtf8(mBuffer, at, cp);
    }
    return at;
}

void TTextEdit::SetCaret(int caret) {
    // Example: SetCaret(-1) gives 0, and SetCaret(length + 5) gives length.
    mCaret = std::clamp(caret, 0, GetLength());
    Refresh();
}

void TTextEdit::SetPassword(bool password) {
    mPassword = password;
    Refresh();
}

void TTextEdit::SetText(const std::string& text) {
    // The caret goes to the end, and no change message is posted here, unlike typing.
    mBuffer = text;
    mCaret = GetLength();
    Refresh();
}

std::string TTextEdit::GetText() const {
    return mBuffer;
}

bool TTextEdit::IsIgnored(uint32_t codePoint) const {
    // The ignore list is decoded on every check; each of its characters is one code point that is
    // refused.
    std::vector<uint32_t> ignored = CodePoints(mIgnore);
    return std::find(ignored.begin(), ignored.end(), codePoint) != ignored.end();
}

bool TTextEdit::HasFocus() const {
    TWindowManager* manager = CurrentWindowManager();
    // False when there is no current window manager.
    return manager && manager->GetFocus() == this;
}

// The caret shows in the second part of each blink period on the layer's clock, and only with the focus.
void TTextEdit::Refresh() {
    bool caret = false;
    if (HasFocus()) {
        TModalWindow* layer = GetModalParent();
        // With the 800 ms period and 401 ms hidden part, time 1200 gives 400 (hidden) and time
        // 1201 gives 401 (shown). Without a layer the platform clock is used.
        int64_t now = layer ? layer->GetClock().GetTime() : TClock::PlatformNow();
        caret = (now % kBlinkPeriodMs) >= kBlinkHiddenMs;
    }
    std::string shown;
    std::vector<uint32_t> points = CodePoints(mBuffer);
    // The loop runs one step past the last character so that the marker can sit at the end: buffer
    // "ab" with caret 2 gives ab<cursor>.
    for (size_t i = 0; i <= points.size(); ++i) {
        if (caret && static_cast<int>(i) == mCaret)
            shown += kCursorMarkup;
        if (i < points.size())
            AppendShown(shown, mPassword ? '*' : points[i]);
    }
    // Skipping an unchanged layout keeps the 50 ms ticks from laying out the same text again.
    if (shown == mShown && caret == mCaretShown)
        return;
    mShown = shown;
    mCaretShown = caret;
    ShowText(mShown);
}

bool TTextEdit::OnAnimate() {
    Refresh();
    return true;
}

void TTextEdit::OnFocusGained(TWindow* previous) {
    // The layer gives the focus back to this edit when it regains it (after a click on a button).
    if (TModalWindow* layer = GetModalParent())
        if (layer->GetFocusChild() != this)
            layer->SetFocusChild(this);
    // Lays out again so the caret can show at once in the newly focused edit.
    Refresh();
}

void TTextEdit::NotifyChanged() {
    if (TWindowManager* manager = CurrentWindowManager())
        manager->PostMessage(std::make_unique<TMessage>(kEditChanged, GetName(), this));
}

bool TTextEdit::OnEditEvent(int kind, int character) {
    switch (kind) {
    case kEditInsert:
        // With a full buffer, kEditBoundary is reported through the virtual call so that a derived
        // edit hears it, and then the insert is refused.
        if (GetLength() >= mMaxLength) {
            OnEditEvent(kEditBoundary, character);
            return false;
        }
        return true;
    // Refusing Tab is what makes OnChar move the focus to the next edit.
    case kEditTab:
        return false;
    case kEditBoundary:
        return false;
    // Backward, Return and Paste are allowed by default.
    default:
        return true;
    }
}

bool TTextEdit::InsertCharacter(uint32_t codePoint, int character) {
    // The code point goes in as its UTF-8 bytes at the caret's byte offset, and the caret then
    // moves one character forward.
    if (!OnEditEvent(kEditInsert, character))
        return false;
    std::string encoded;
    AppendUtf8(encoded, codePoint);
    mBuffer.insert(ByteOffset(mCaret), encoded);
    ++mCaret;
    Refresh();
    return true;
}

bool TTextEdit::DeleteBefore() {
    if (mCaret <= 0)
        return false;
    // Example: 'a' followed by a two-byte letter, with the caret at 2. From is 1 and the end
    // offset is 3, so both bytes of the letter go.
    size_t from = ByteOffset(mCaret - 1);
    mBuffer.erase(from, ByteOffset(mCaret) - from);
    --mCaret;
    Refresh();
    return true;
}

bool TTextEdit::DeleteAfter() {
    if (mCaret >= GetLength())
        return false;
    // The caret stays where it is. The character after it is removed whole, by its byte range, as
    // in DeleteBefore.
    size_t from = ByteOffset(mCaret);
    mBuffer.erase(from, ByteOffset(mCaret + 1) - from);
    Refresh();
    return true;
}

std::vector<TTextEdit*> TTextEdit::GetGroup() const {
    TWindow* layer = GetModalParent();
    // With no modal parent the group is taken from the top of the window tree.
    if (!layer) {
        layer = const_cast<TTextEdit*>(this);
        while (layer->GetParent())
            layer = layer->GetParent();
    }
    TTextEditSpider spider;
    // Only the layer's children are visited, not the layer itself, so its own modal flag does not
    // stop the walk.
    layer->ForEachChild(spider, true);
    return spider.edits;
}

void TTextEdit::FocusNext() {
    std::vector<TTextEdit*> group = GetGroup();
    auto self = std::find(group.begin(), group.end(), this);
    if (self == group.end())
        return;
    TWindowManager* manager = CurrentWindowManager();
    // Tries each other edit once, starting after this one and wrapping. In a group of three with
    // this edit at index 2, step 1 gives index 0 and step 2 gives index 1. Disabled edits are
    // skipped, and when none is enabled the focus stays.
    for (size_t step = 1; step < group.size(); ++step) {
        TTextEdit* next = group[(static_cast<size_t>(self - group.begin()) + step) % group.size()];
        if (next->HasFlag(kWindowEnabled)) {
            if (manager)
                manager->SetFocus(next);
            // This edit no longer has the focus, so laying it out again hides its caret.
            Refresh();
            return;
        }
    }
}

bool TTextEdit::OnChar(char character) {
    if (!HasFlag(kWindowEnabled))
        return false;
    auto code = static_cast<unsigned char>(character);
    switch (code) {
    case kVkBack:
        // At the start of the buffer Backspace only reports a boundary.
        if (mCaret > 0) {
            if (OnEditEvent(kEditBackward, code))
                DeleteBefore();
        } else {
            OnEditEvent(kEditBoundary, code);
        }
        break;
    case kVkTab:
        if (!OnEditEvent(kEditTab, code))
            FocusNext();
        break;
    case kVkReturn:
        // Allowed: the layer goes on with its default button.
        if (OnEditEvent(kEditReturn, code))
            return false;
        break;
    default:
        // Other control codes are left unhandled.
        if (code < 32)
            return false;
        // Bytes 128 and up are typed only into password edits; in other edits the key is left
        // unhandled.
        if (code >= 128 && !mPassword)
            return false;
        // An ignored character is dropped, but the key still counts as handled and the change
        // message is still posted.
        if (!IsIgnored(CodePointOf(character)))
            InsertCharacter(CodePointOf(character), code);
        break;
    }
    // Reached after Backspace, Tab, a refused Return and printable characters, even when nothing
    // changed.
    NotifyChanged();
    return true;
}

void TTextEdit::Paste() {
    if (!OnEditEvent(kEditPaste, 0))
        return;
    TWindowHost* host = TWindowHost::Current();
    if (!host)
        return;
    std::vector<uint32_t> points = CodePoints(host->GetClipboardText());
    // The clipboard text is cut to the maximum length before filtering, and each insert still
    // checks the length, so once the buffer is full every further character becomes a
    // kEditBoundary event. A negative maximum cuts it to nothing.
    if (static_cast<int>(points.size()) > mMaxLength)
        points.resize(static_cast<size_t>(std::max(0, mMaxLength)));
    for (uint32_t cp : points) {
        // The same filter as typing: control codes, non-ASCII outside password edits, and ignored
        // characters are skipped.
        if (cp < 32 || (cp >= 128 && !mPassword) || IsIgnored(cp))
            continue;
        // The character argument is the code point when it fits in a byte, and 0 otherwise.
        InsertCharacter(cp, cp <= 0xff ? static_cast<int>(cp) : 0);
    }
}

bool TTextEdit::OnKeyDown(int key, int modifiers) {
    if (!HasFlag(kWindowEnabled))
        return false;
    switch (key) {
    case kVkLeft:
        // Left asks kEditBackward first; Right goes through SetCaret, which clamps at the end.
        if (mCaret > 0 && OnEditEvent(kEditBackward, 0))
            SetCaret(mCaret - 1);
        return true;
    case kVkRight:
        SetCaret(mCaret + 1);
        return true;
    case kVkDelete:
        // Delete at the end of the buffer reports a boundary; the change message goes out either
        // way.
        if (!DeleteAfter())
            OnEditEvent(kEditBoundary, 0);
        NotifyChanged();
        return true;
    case kVkInsert:
        Paste();
        NotifyChanged();
        return true;
    // The V key pastes only with control held; without control the key is not handled.
    case kVkA + ('V' - 'A'):
        if (!(modifiers & kModControl))
            return false;
        Paste();
        NotifyChanged();
        return true;
    default:
        return false;
    }
}
