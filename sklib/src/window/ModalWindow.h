// TModalWindow: a layer of the window manager's modal stack. It owns the task list and clock of its layer
// (so its animations stop while a dialog covers it), remembers the child that takes the keyboard focus, and
// becomes opaque while one of its children covers the whole screen.
#pragma once

#include "tasks/Clock.h"
#include "tasks/TaskList.h"
#include "window/Window.h"

#include <memory>
#include <vector>

class TTask;

class TModalWindow : public TWindow {
public:
    // Presses the layer's default button; answers whether one was pressed. The controls install it, so a layer
    // without buttons (or a program without controls) falls back to the default-action message.
    using TDefaultPress = bool (*)(TModalWindow& layer);
    static void SetDefaultPress(TDefaultPress press);

    static TWindow* Create();
    TModalWindow();
    ~TModalWindow() override;

    const char* GetClassName() const override;
    bool IsKindOf(ClassId classId) const override;
    // Being pushed: the layer's clock runs.
    bool OnAttached() override;
    void PostChildrenInit(const TWindowStyle& style) override;
    // A close message closes the layers up to the one it names.
    bool OnMessage(TMessage& message) override;
    // Return: presses the default button, or else sends the default action.
    bool OnChar(char character) override;
    // The focus passes on to the remembered focus child.
    void OnFocusGained(TWindow* previous) override;

    void AddTask(std::shared_ptr<TTask> task) { mTasks.Add(std::move(task)); }
    void ClearTasks() { mTasks.Clear(); }
    void RunTasks(int pass) { mTasks.Run(pass); }
    TTaskList& GetTaskList() { return mTasks; }
    TClock& GetClock() { return mClock; }

    // Remembers the child; when this layer holds the focus, the focus moves to the child at once.
    void SetFocusChild(TWindow* child);
    TWindow* GetFocusChild() const { return mFocusChild; }

    // Adds or removes a child that covers the whole screen; the layer is opaque while there is one.
    void SetCovering(TWindow* child, bool covers);
    // Forgets the window and everything inside it (it leaves the tree).
    void ForgetCovering(TWindow* window);
    void ClearCovering();
    size_t CoveringCount() const { return mCovering.size(); }

private:
    void UpdateOpaque();

    TTaskList mTasks;
    TWindow* mFocusChild = nullptr;
    std::vector<TWindow*> mCovering;
    TClock mClock;
    // Whether the opaque flag came from the cover set (and so goes with it), rather than from the class.
    bool mOpaqueFromCover = false;
};
