// A fixture for the game's screens between levels: the headless platform with the window script, the game's
// application object on a private preferences file with one player, the shipped string table, and a sound
// manager on the headless device whose clock stands still (a play started here never ends by itself).
#pragma once

#include "config/Config.h"
#include "config/StringTable.h"
#include "controls/Text.h"
#include "game/GameApp.h"
#include "platform/null/NullSoundDevice.h"
#include "sound/SoundManager.h"
#include "support/ControlsFixture.h"

#include <filesystem>
#include <memory>
#include <string>

class TShellFixture : public TControlsFixture {
public:
    class TNullSoundSettings : public TSoundSettingsSink {
    public:
        void SetGroupVolume(int, float) override {}
        void SetVolume(float) override {}
    };

    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vexlies_shell_" + std::to_string(::getpid()));
    std::filesystem::path oldFolder = std::filesystem::current_path();
    std::unique_ptr<TGameApp> app;
    std::unique_ptr<TSoundManager> sound;

    void SetUp() override {
        TControlsFixture::SetUp();
        // The shipped scripts, pictures, sounds and strings are read from the source tree.
        std::filesystem::current_path(SKERRY_SOURCE_DIR);
        ResetFileIndex();
        ScanFolder(GetFileIndex(), "assets", "");
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        SetConfig("encryptionkey", "Tq8w%r!5v,(#kelpz)");
        app =
            std::make_unique<TGameApp>(std::make_unique<TNullSoundSettings>(), "::" + (folder / "prefs.dat").string());
        app->CreateNewUser("Ann");
        platform.Data().stringTable = std::make_unique<TStringTable>();
        ASSERT_TRUE(
            platform.Data().stringTable->LoadStrings("::" + std::string(SKERRY_SOURCE_DIR) + "/assets/strings.xml"));
        sound = std::make_unique<TSoundManager>();
        ASSERT_TRUE(sound->Init(std::make_unique<platform::null::TNullSoundDevice>([] { return uint64_t{0}; })));
    }
    void TearDown() override {
        // Windows first (they hold sounds), then the sound manager.
        Run("ClearModalChildren()");
        sound.reset();
        app.reset();
        platform.Data().stringTable.reset();
        ClearConfig();
        ResetFileIndex();
        std::filesystem::current_path(oldFolder);
        std::filesystem::remove_all(folder);
        TControlsFixture::TearDown();
    }

    // The shown text of a text window, or "(none)".
    std::string Text(const std::string& name) {
        auto* text = FindAs<TText>(name);
        return text ? text->GetText() : "(none)";
    }
    bool Visible(const std::string& name) { return Find(name) && Find(name)->HasFlag(kWindowEnabled); }
    std::string Label(const std::string& label) { return platform.Data().stringTable->GetString(label); }
};
