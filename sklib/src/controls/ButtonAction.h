// TButtonAction: what a button does when it is pressed (its command).
#pragma once

class TButton;

class TButtonAction {
public:
    virtual ~TButtonAction() = default;
    virtual void Execute(TButton& button) = 0;
};
