// Start-up builds the file index: shipped assets and the player's own files resolve inside the main callback.
#include "app/Application.h"
#include "app/Platform.h"
#include "app/PlatformData.h"
#include "base/Log.h"
#include "config/Config.h"
#include "files/FileIndex.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

// The index is built during start-up, so both lookups are made inside the main callback, where
// `RunApplication` has already run it.
TEST(FileIndexStartup, AssetsAndUserFilesResolveOnceTheMainCallbackRuns) {
    // The folder name carries the process id, so runs in parallel do not share a home; it is
    // removed at the end.
    const fs::path home = fs::temp_directory_path() / ("skerry_index_" + std::to_string(::getpid()));
    const fs::path user = home / "Dunmoor Games" / "Vexlies";
    fs::create_directories(user / "Saves");
    std::ofstream(user / "Saves" / "Slot1.DAT") << "progress";
    // The user data folder is looked up under `XDG_DATA_HOME`; the test expects the player's files
    // under publisher and game name there, as built in `user` above.
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("SKERRY_PLATFORM", "null", 1);
    SetConfig("gamename", "Vexlies");
    SetConfig("publisher", "Dunmoor Games");

    std::string settings, slot;
    std::vector<std::string> args = {"vexlies", "--multiple"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    TVersionInfo version;
    version.productName = "Vexlies";
    int code = RunApplication(
        static_cast<int>(argv.size()), argv.data(),
        [&](TPlatform&) {
            // The lookups ignore case: "Settings.xml" comes back as the shipped
            // "assets/settings.xml", and the lower-case user path comes back with the capitals the
            // file has on disk.
            settings = ResolvePath("Settings.xml", true);
            slot = ResolvePath("user:saves/slot1.dat", true);
        },
        version);
    logfile::Close();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(settings, "assets/settings.xml");
    EXPECT_EQ(slot, (user / "Saves" / "Slot1.DAT").string());
    // The index built by this run is dropped so later tests do not find it.
    ResetFileIndex();
    fs::remove_all(home);
}
