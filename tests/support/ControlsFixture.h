// A fixture for control tests: the headless platform with the window script and one layer, small pictures
// made on the spot and served as memory files, dialog texts run through the dialog library, and clicks.
#pragma once

#include "base/Log.h"
#include "bindings/WindowScript.h"
#include "files/FileIndex.h"
#include "platform/DisplayDevice.h"
#include "platform/PictureFile.h"
#include "support/HeadlessPlatform.h"
#include "window/ModalWindow.h"
#include "window/WindowManager.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

class TControlsFixture : public testing::Test {
public:
    // What probe windows note; it outlives the windows, which go with the platform.
    std::vector<std::string> probeLog;
    THeadlessPlatform platform;
    std::shared_ptr<TWindowScript> script;
    std::deque<std::string> files; // Memory files must outlive their registration
    std::string logPath =
        (std::filesystem::temp_directory_path() / ("skerry_controls_" + std::to_string(::getpid()) + ".txt")).string();

    void SetUp() override {
        logfile::OpenFile(logPath);
        script = std::make_shared<TWindowScript>(platform.Manager());
        platform.Manager().SetScriptBindings(script->MakeBindings());
        platform.Manager().PushModal(static_cast<TModalWindow*>(TModalWindow::Create()));
    }
    void TearDown() override {
        logfile::Close();
        std::filesystem::remove(logPath);
    }

    // A picture of one colour (ARGB), or split into a left and a right colour, as a PNG memory file.
    void AddPicture(const std::string& name, int width, int height, uint32_t left, uint32_t right) {
        TPicture picture;
        picture.width = width;
        picture.height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.pixels.push_back(x < width / 2 ? left : right);
        std::string path = logPath + ".png";
        ASSERT_TRUE(WritePng(path, picture));
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::filesystem::remove(path);
        files.push_back(bytes.str());
        RegisterMemoryFile(name + ".png", files.back().data(), files.back().size());
    }
    void AddPicture(const std::string& name, int width, int height, uint32_t colour) {
        AddPicture(name, width, height, colour, colour);
    }
    void AddFile(const std::string& name, const std::string& text) {
        files.push_back(text);
        RegisterMemoryFile(name, files.back().data(), files.back().size());
    }

    bool Run(const std::string& text) { return script->DoLuaString(text); }
    std::string Global(const char* name) { return script->GetGlobalText(name); }
    TModalWindow* Top() { return platform.Manager().GetTopModal(); }
    TWindow* Find(const std::string& name) { return Top()->FindChildByName(name, -1); }
    template <class T> T* FindAs(const std::string& name) {
        TWindow* window = Find(name);
        return window && window->IsKindOf(&T::Create) ? static_cast<T*>(window) : nullptr;
    }
    // Screen position of a point of a window.
    TPoint At(TWindow* window, int x, int y) { return window->LocalToScreen(TPoint{x, y}); }
    void Move(TPoint p) { platform.Send(kEventMouseMove, p.x, p.y); }
    void Click(TPoint p) {
        platform.Send(kEventMouseMove, p.x, p.y);
        platform.Send(kEventLeftDown, p.x, p.y);
        platform.Send(kEventLeftUp, p.x, p.y);
    }
    void Char(int code) { platform.Send(kEventChar, 0, 0, code); }
    void Type(const std::string& text) {
        for (char c : text)
            Char(static_cast<unsigned char>(c));
    }
    void Key(int key, int modifiers = 0) { platform.Send(kEventKeyDown, 0, 0, key, modifiers); }
    std::string Log() {
        std::ifstream in(logPath);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};
