// TLayeredWindow: layer membership of the children and showing one layer.
#include "controls/LayeredWindow.h"

#include "window/WindowManager.h"

#include <algorithm>

TWindow* TLayeredWindow::Create() {
    return new TLayeredWindow();
}

// A layer count of 0 or less still makes one layer, so GetLayer's clamp and SelectLayer(0) always
// find a layer.
TLayeredWindow::TLayeredWindow(int layerCount) : mLayers(static_cast<size_t>(std::max(1, layerCount))) {}

const char* TLayeredWindow::GetClassName() const {
    return "TLayeredWindow";
}

bool TLayeredWindow::IsKindOf(ClassId classId) const {
    return classId == &TLayeredWindow::Create || TWindow::IsKindOf(classId);
}

bool TLayeredWindow::AddChild(TWindow* child, bool attach) {
    if (!TWindow::AddChild(child, attach))
        return false;
    // Once the base window accepts the child, it joins the current layer, or every layer while
    // kAllLayers is selected. The find check stops a child that is added twice from being listed
    // twice in a layer.
    for (int i = 0; i < LayerCount(); ++i) {
        auto& layer = mLayers[static_cast<size_t>(i)];
        if ((mCurrent == kAllLayers || mCurrent == i) && std::find(layer.begin(), layer.end(), child) == layer.end())
            layer.push_back(child);
    }
    return true;
}

void TLayeredWindow::RemoveChild(TWindow* child) {
    // The child leaves every layer before the base removes it, so no layer list keeps the pointer.
    for (auto& layer : mLayers)
        std::erase(layer, child);
    TWindow::RemoveChild(child);
}

void TLayeredWindow::SelectLayer(int layer) {
    // Reselecting the current layer, or an index outside -1…count-1, does nothing.
    if (layer == mCurrent || layer < kAllLayers || layer >= LayerCount())
        return;
    mCurrent = layer;
    // Every child is disabled first, then only the chosen layer's children are enabled again. For
    // kAllLayers, max(layer, 0) enables layer 0's children.
    for (TWindow* child : GetChildren())
        child->SetFlags(child->GetFlags() & ~kWindowEnabled);
    for (TWindow* child : mLayers[static_cast<size_t>(std::max(layer, 0))])
        child->SetFlags(child->GetFlags() | kWindowEnabled);
    if (TWindowManager* manager = CurrentWindowManager())
        manager->Invalidate();
}

const std::vector<TWindow*>& TLayeredWindow::GetLayer(int layer) const {
    // Out-of-range indices are clamped. With 3 layers, GetLayer(-1) gives layer 0 and GetLayer(7)
    // gives layer 2.
    return mLayers[static_cast<size_t>(std::clamp(layer, 0, LayerCount() - 1))];
}
