// ChildrenDelete: removes each visited child from its parent and schedules it for deletion.
#pragma once

#include "core/window/WindowSpider.h"

class TWindow;

class ChildrenDelete : public TWindowSpider {
public:
    explicit ChildrenDelete(TWindow* parent) : mParent(parent) {}
    bool Visit(TWindow* window) override;

private:
    TWindow* mParent;
};
