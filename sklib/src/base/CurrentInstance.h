// TCurrentInstance<T>: which object of a kind is the current one (the window manager, the renderer), by one rule
// for every kind: the most recently made one that still exists. When it goes, the one made before it is current
// again. Objects enter when they are made and leave when they are destroyed.
#pragma once

#include <algorithm>
#include <vector>

template <class T> class TCurrentInstance {
public:
    static void Enter(T* object) { Live().push_back(object); }
    static void Leave(T* object) {
        auto& live = Live();
        live.erase(std::remove(live.begin(), live.end(), object), live.end());
    }
    // The current object, or null when none exists.
    static T* Get() { return Live().empty() ? nullptr : Live().back(); }

private:
    static std::vector<T*>& Live() {
        static std::vector<T*> live;
        return live;
    }
};
