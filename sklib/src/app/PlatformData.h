// The platform state of the process: folders, names, the backend and the subsystems it owns.
#pragma once

#include "base/MersenneTwister.h"

#include <cstdint>
#include <memory>
#include <string>

class TPlatformBackend;
class TEventPump;
class TInstanceGuard;
class TAutomation;
class TWindowManager;
class TAssetManager;
class TSoundManager;
class TStringTable;
class TRenderer;
class TTaskList;

struct TFolders {
    std::string executable; // Folder of the program
    std::string system;     // The system's shared data folder
    std::string userData;   // Per-user data (preferences, log)
    std::string commonData; // Data for all users (the per-user folder on this system)
    std::string desktop;    // The desktop (the per-user folder when there is none)
    std::string startup;    // The working folder the process was started in
    std::string data;       // The game data folder, holding "assets/" (the working folder while it runs)
    std::string dataReason; // How the game data folder was found
    std::string assets;     // The game data folder followed by "/assets/"
};

struct TVersionInfo {
    std::string productName;
    std::string internalName;
    uint16_t parts[4] = {0, 0, 0, 0};
    bool present = false;
    // Where an installed copy keeps its game data: the folder's name below "share" ("vexlies") and the full
    // path the build was configured to install to ("/usr/share/vexlies").
    std::string dataFolderName;
    std::string installedDataFolder;
    // One line on what the program is, for --help.
    std::string summary;
    // The window icon in the game data ("icons/NAME_64.png"); none when empty.
    std::string iconPicture;
};

struct TPlatformData {
    TPlatformData();
    ~TPlatformData();

    std::unique_ptr<TPlatformBackend> backend;
    std::unique_ptr<TEventPump> pump;
    std::unique_ptr<TInstanceGuard> instanceGuard;
    std::unique_ptr<TAutomation> automation;

    bool embedded = false;
    unsigned long long externalParent = 0;

    TFolders folders;
    std::string productName;
    std::string versionText;
    std::string internalName;
    std::string instanceBaseName;
    uint64_t startTime = 0;

    std::unique_ptr<TWindowManager> windowManager;
    std::unique_ptr<TAssetManager> assetManager;
    std::unique_ptr<TStringTable> stringTable;
    std::unique_ptr<TSoundManager> soundManager;
    std::unique_ptr<TRenderer> renderer;
    std::unique_ptr<TTaskList> taskList;

    TMersenneTwister random;
};
