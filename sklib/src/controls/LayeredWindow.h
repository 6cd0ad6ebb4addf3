// TLayeredWindow: a window whose children are sorted into a fixed number of layers, of which one is shown at a
// time (the others' children are disabled). Children added while every layer is selected belong to all layers.
#pragma once

#include "window/Window.h"

#include <vector>

class TLayeredWindow : public TWindow {
public:
    static constexpr int kAllLayers = -1;

    static TWindow* Create();
    explicit TLayeredWindow(int layerCount = 1);

    const char* GetClassName() const override;
    bool IsKindOf(ClassId classId) const override;
    // The child also joins the current layer (every layer while all are selected).
    bool AddChild(TWindow* child, bool attach) override;
    // The child leaves every layer.
    void RemoveChild(TWindow* child) override;

    // Shows layer n: only its children stay enabled (layer 0's for kAllLayers); later children join layer n.
    void SelectLayer(int layer);
    int GetCurrentLayer() const { return mCurrent; }
    int LayerCount() const { return static_cast<int>(mLayers.size()); }
    const std::vector<TWindow*>& GetLayer(int layer) const;

private:
    std::vector<std::vector<TWindow*>> mLayers;
    int mCurrent = kAllLayers;
};
