// RunApplication: start-up in its fixed order, the game's main callback, teardown in reverse.
#include "app/Application.h"

#include "app/CommandLine.h"
#include "app/DataFolder.h"
#include "app/Platform.h"
#include "app/ProgramSwitches.h"
#include "app/StartReport.h"
#include "base/Log.h"
#include "bindings/WindowScript.h"
#include "config/Config.h"
#include "config/StringTable.h"
#include "files/AssetManager.h"
#include "files/FileIndex.h"
#include "files/XmlNode.h"
#include "platform/Automation.h"
#include "platform/InstanceGuard.h"
#include "platform/PlatformBackend.h"
#include "platform/PosixFolders.h"
#include "platform/SoundDevice.h"
#include "render/Renderer.h"
#include "sound/SoundManager.h"
#include "sprites/AnimatedSprite.h"
#include "tasks/TaskList.h"
#include "text/FontFile.h"
#include "text/FpsBanner.h"
#include "window/WindowManager.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <time.h>

namespace fs = std::filesystem;

namespace {

// The setting "maxinflatedxml": the largest plain size, in bytes, a compressed XML document may inflate to.
void ApplyXmlLimit() {
    const std::string text = GetConfig("maxinflatedxml");
    if (text.empty())
        return;
    char* end = nullptr;
    const unsigned long long bytes = std::strtoull(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || bytes == 0) {
        Log("Setting maxinflatedxml: \"%s\" is not a size in bytes; %zu is kept", text.c_str(), GetMaxInflatedXml());
        return;
    }
    SetMaxInflatedXml(static_cast<size_t>(bytes));
}

uint64_t SystemMilliseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

std::string TrimTrailingSlash(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

} // namespace

// The engine generator's array seed: four words, each b * (8 * a) + (c >> 3) of three draws of the standard
// generator, itself seeded from the clock.
void SeedEngineRandom(TMersenneTwister& random, uint64_t startMilliseconds) {
    TStdRandom stdRandom(static_cast<uint32_t>((startMilliseconds * 8627u) % 104729u));
    uint32_t key[4];
    for (uint32_t& word : key) {
        uint32_t a = static_cast<uint32_t>(stdRandom.Next());
        uint32_t b = static_cast<uint32_t>(stdRandom.Next());
        uint32_t c = static_cast<uint32_t>(stdRandom.Next());
        word = b * (8u * a) + (c >> 3);
    }
    random.SeedByArray(key);
}

namespace {

void RecordVersion(TPlatformData& data, const TVersionInfo& version) {
    std::string product = version.productName;
    product.erase(0, product.find_first_not_of(' '));
    if (version.present)
        data.versionText = VersionText(version);
    data.internalName = version.internalName;
    std::string gamename = GetConfig("gamename");
    data.productName = !gamename.empty() ? gamename : !product.empty() ? product : "Skerry Application";
}

std::string UserDataFolder(TPlatformData& data) {
    return TrimTrailingSlash(data.backend->GetUserDataFolder(GetConfig("publisher", "Skerry"), data.productName));
}

void WorkOutFolders(TPlatformData& data) {
    TFolders& f = data.folders;
    f.userData = UserDataFolder(data);
    // No writable place is shared by all users here: common data lives with the user's data.
    f.commonData = f.userData;
    f.desktop = TrimTrailingSlash(data.backend->GetDesktopFolder());
    if (f.desktop.empty())
        f.desktop = f.userData;
}

// Chooses the game data folder and makes it the working folder; without one the player is told and the
// program ends instead of showing an empty window.
bool FindGameData(TPlatformData& data, const TCommandLine& commandLine, const TVersionInfo& version,
                  const std::string& program) {
    std::string requested;
    if (commandLine.Has("-wd=")) {
        requested = commandLine.WorkingDirectory();
        // A relative folder is taken from where the program was started.
        if (!requested.empty() && fs::path(requested).is_relative())
            requested = (fs::path(data.folders.startup) / requested).lexically_normal().string();
        std::error_code ec;
        if (!fs::is_directory(requested, ec)) {
            std::fprintf(stderr, "%s: -wd=%s: no such folder; looking for the game data elsewhere\n", program.c_str(),
                         requested.c_str());
            Log("ERROR: -wd=%s: no such folder", requested.c_str());
            requested.clear();
        }
    }
    const TDataFolderChoice choice =
        FindDataFolder(requested, data.folders.executable, version.dataFolderName, version.installedDataFolder);
    if (choice.folder.empty()) {
        std::string tried;
        for (const std::string& folder : choice.tried)
            tried += (tried.empty() ? "" : ", ") + folder;
        const std::string text = "The game data (the folder \"assets\") was not found. Looked in: " + tried +
                                 ". Reinstall the game, or name its data folder with -wd=FOLDER.";
        std::fprintf(stderr, "%s: %s\n", program.c_str(), text.c_str());
        Log("ERROR: %s", text.c_str());
        data.backend->ShowMessageBox(data.productName.empty() ? program : data.productName, text);
        return false;
    }
    std::error_code ec;
    fs::current_path(choice.folder, ec);
    data.folders.data = choice.folder;
    data.folders.dataReason = choice.reason;
    data.folders.assets = choice.folder + "/assets/";
    return true;
}

void TearDown(TPlatformData& data, std::unique_ptr<TPlatform>& platform) {
    if (platform)
        platform->PostQuit(0);
    data.windowManager.reset();
    TAnimatedSprite::SetRandomSource(nullptr);
    data.taskList.reset();
    data.soundManager.reset();
    data.renderer.reset();
    data.stringTable.reset();
    data.assetManager.reset();
    platform.reset();
    data.pump.reset();
    if (data.backend)
        data.backend->DestroyAppWindow();
    data.instanceGuard.reset();
    data.backend.reset();
    ClearConfig();
    SetFontFolder("");
}

} // namespace

int RunApplication(int argc, char** argv, const TMainCallback& mainCallback, const TVersionInfo& version) {
    // Nothing said before the log opens is lost, and a crash leaves a last line.
    logfile::HoldUntilOpen();
    logfile::InstallCrashHandler();

    // The switches.
    const std::vector<std::string> words(argv + 1, argv + argc);
    const std::string program = argc > 0 ? fs::path(argv[0]).filename().string() : "skerry";
    if (AnswerInfoSwitches(words, program, version, stdout))
        return 0;
    for (const std::string& word : UnknownSwitches(words)) {
        std::fprintf(stderr, "%s: unknown switch %s (ignored; --help lists the switches)\n", program.c_str(),
                     word.c_str());
        Log("Unknown switch %s ignored", word.c_str());
    }
    const TCommandLine commandLine = TCommandLine::FromArguments(argc, argv);
    const bool multiple = commandLine.Has("--multiple");
    const bool hostWindow = commandLine.Has("-wnd=");

    // The clock that seeds the generators first, then the platform state.
    const uint64_t startMilliseconds = SystemMilliseconds();
    auto data = std::make_unique<TPlatformData>();
    data->windowManager = std::make_unique<TWindowManager>();
    data->assetManager = std::make_unique<TAssetManager>();
    data->stringTable = std::make_unique<TStringTable>();
    data->backend = CreatePlatformBackend("");
    if (!data->backend) {
        std::fprintf(stderr, "Skerry: no window system could be started (is DISPLAY set?)\n");
        return 1;
    }

    std::error_code ec;
    const std::string executable = posix::ExecutablePath();
    data->folders.system = "/usr/share";
    data->folders.startup = fs::current_path(ec).string();
    data->folders.executable = fs::path(executable).parent_path().string();
    if (!data->folders.executable.empty())
        fs::current_path(data->folders.executable, ec);

    data->instanceBaseName = TInstanceGuard::BaseName(executable);
    // The product name names the user's folder, which holds the guard when the session has no runtime folder.
    RecordVersion(*data, version);
    const std::string runtimeFolder = multiple || hostWindow ? "" : posix::RuntimeFolder(UserDataFolder(*data));
    if (!multiple && !hostWindow && runtimeFolder.empty())
        Log("Instance guard: no folder of this user's own for its lock; running without it");
    if (!runtimeFolder.empty()) {
        data->instanceGuard = std::make_unique<TInstanceGuard>(runtimeFolder);
        if (!data->instanceGuard->Acquire(data->instanceBaseName)) {
            std::fprintf(stderr, "Another copy is running; it has been brought to the front.\n");
            return 0;
        }
    }
    if (!FindGameData(*data, commandLine, version, program))
        return 1;
    SetFontFolder(data->folders.assets);
    data->startTime = data->backend->GetTicks();

    // Our own automation: replayed input, screenshots, a timed quit.
    std::vector<std::string> args(argv + 1, argv + argc);
    auto automation = std::make_unique<TAutomation>();
    bool automationOk = automation->Configure(args);
    if (automation->WantsWaitClock()) {
        if (data->backend->UseWaitClock())
            data->startTime = data->backend->GetTicks();
        else
            Log("ERROR: --wait-clock: the %s platform keeps real time", data->backend->Name());
    }
    if (automation->IsActive()) {
        TPlatformBackend* backend = data->backend.get();
        uint64_t start = data->startTime;
        automation->SetClock([backend, start] { return backend->GetTicks() - start; });
        data->automation = std::move(automation);
    }

    // Embedding into a host window.
    if (hostWindow) {
        data->embedded = true;
        data->externalParent = commandLine.HostWindow();
        std::fprintf(stderr, "-wnd=: running inside a host window is not supported on this platform\n");
        Log("ERROR: -wnd=%llx: running inside a host window is not supported on this platform", data->externalParent);
        return -1;
    }

    // The user's folders, then the log inside them.
    WorkOutFolders(*data);
    if (!data->embedded && !logfile::Open(data->folders.userData))
        std::fprintf(stderr, "%s: the user folder %s cannot be written: the log and saved games are lost\n",
                     program.c_str(), data->folders.userData.c_str());
    if (!automationOk)
        Log("ERROR: Automation switches ignored: see the lines above");

    // The platform object.
    auto platform = std::make_unique<TPlatform>(*data);
    SeedEngineRandom(data->random, startMilliseconds);
    // The window manager's script: the screens and dialogs run in it.
    auto windowScript = std::make_shared<TWindowScript>(*data->windowManager);
    data->windowManager->SetScriptBindings(windowScript->MakeBindings());
    windowScript.reset();
    // The shipped settings; the "options=" pairs of the command line come later and win.
    LoadConfigFile("::assets/settings.xml");
    ApplyXmlLimit();
    // The file maps of the asset folder and the per-user and common folders.
    SetFileFolders(data->folders.userData, data->folders.commonData, data->folders.desktop);
    BuildFileIndex();
    // The string table, through the file index.
    data->stringTable->LoadStartupFiles();
    Log("%s, version %s.", data->productName.c_str(), data->versionText.c_str());
    LogStartReport(*data, words);
    SetConfig("gamename", data->productName);
    SetConfig("version", data->versionText);

    // The application window.
    TAppWindowDesc window;
    window.caption = "Skerryworks";
    if (!data->backend->CreateAppWindow(window)) {
        Log("ERROR: The application window could not be created");
        TearDown(*data, platform);
        return 1;
    }
    if (!version.iconPicture.empty())
        SetWindowIconFromAssets(*data, version.iconPicture);

    // Sound; the game runs silently without it.
    data->soundManager = std::make_unique<TSoundManager>();
    data->soundManager->Init(CreateSoundDevice(data->backend->Name()));

    // The renderer, with the frames-per-second banner it shows on request.
    data->renderer = std::make_unique<TRenderer>(data->backend->GetDisplay());
    data->renderer->SetFpsOverlay(std::make_unique<TFpsBanner>());
    if (data->automation)
        data->renderer->SetAutomation(data->automation.get());
    data->taskList = std::make_unique<TTaskList>();
    // Sprite animation scripts draw from the engine's random numbers.
    TAnimatedSprite::SetRandomSource([p = platform.get()] { return p->GetRandom(); });

    // The folder the program was started in, and the "options=" settings of the command line.
    SetConfig("startupdir", data->folders.startup);
    for (const auto& [key, value] : commandLine.Options())
        SetConfig(key, value);
    ApplyXmlLimit();

    // The game.
    mainCallback(*platform);

    // Teardown.
    int exitCode = platform->GetPump().GetExitCode();
    Log("Shutting down");
    TearDown(*data, platform);
    return exitCode;
}
