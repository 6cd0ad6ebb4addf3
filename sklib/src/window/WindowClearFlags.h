// TWindowClearFlags: clears flag bits on the visited windows, and on their descendants when asked.
#pragma once

#include "window/WindowSpider.h"

class TWindowClearFlags : public TWindowSpider {
public:
    TWindowClearFlags(int flags, bool recursive) : mFlags(flags), mRecursive(recursive) {}
    bool Visit(TWindow* window) override;

private:
    int mFlags;
    bool mRecursive;
};
