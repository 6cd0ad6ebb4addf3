// TModalPoppedSpider: tells every descendant that its modal layer was popped, children first.
#pragma once

#include "window/WindowSpider.h"

class TModalPoppedSpider : public TWindowSpider {
public:
    bool Visit(TWindow* window) override;
};
