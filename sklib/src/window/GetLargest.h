// GetLargest: collects the largest right and bottom edges of the visited windows.
#pragma once

#include "window/WindowSpider.h"

class GetLargest : public TWindowSpider {
public:
    GetLargest(int right, int bottom) : mRight(right), mBottom(bottom) {}
    bool Visit(TWindow* window) override;
    int Right() const { return mRight; }
    int Bottom() const { return mBottom; }

private:
    int mRight;
    int mBottom;
};
