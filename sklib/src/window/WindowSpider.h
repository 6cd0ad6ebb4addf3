// TWindowSpider: a visitor over a window's children (ForEachChild); Visit answers false to stop.
#pragma once

class TWindow;

class TWindowSpider {
public:
    virtual ~TWindowSpider() = default;
    virtual bool Visit(TWindow* window) = 0;
};
