// SGameLabel: a short line of text the game window writes into its panels (goal counters, the score), drawn
// centred in the label's rectangle in the given font.
#pragma once

#include "text/TextLayout.h"
#include "window/Window.h"

#include <memory>
#include <string>

class TTextBlock;

class SGameLabel : public TWindow {
public:
    static TWindow* Create();
    SGameLabel();
    explicit SGameLabel(const TTextStyle& style);
    ~SGameLabel() override;

    const char* GetClassName() const override;
    bool IsKindOf(ClassId classId) const override;
    void Draw() override;

    void SetText(const std::string& text);
    const std::string& GetText() const { return mText; }

private:
    TTextStyle mStyle;
    std::string mText;
    std::unique_ptr<TTextBlock> mBlock;
};
