// The single-instance guard: a lock file named from the program's path, and a local socket on which the
// running copy hears a second copy's request to raise its window.
#pragma once

#include <string>
#include <vector>

class TInstanceGuard {
public:
    // The guard's name from the program path: lower-cased, without '/', '\' and ':'.
    static std::string BaseName(const std::string& executablePath);

    explicit TInstanceGuard(std::string folder) : mFolder(std::move(folder)) {}
    ~TInstanceGuard();
    TInstanceGuard(const TInstanceGuard&) = delete;
    TInstanceGuard& operator=(const TInstanceGuard&) = delete;

    // Takes the lock "<base>_MUTEX" and listens on "<base>_WNDCLASS" in the folder (the user's own runtime
    // folder: nobody else may create or hold them). Answers false when another copy holds the lock (that copy
    // has then been asked to raise its window).
    bool Acquire(const std::string& baseName);
    // True once per raise request that arrived since the last call (never blocks). A request is exactly
    // kRaiseRequest from a copy run by the same user; a caller whose request has not arrived yet is asked
    // again on the next call.
    bool PollRaiseRequest();
    void Release();

    static constexpr const char* kRaiseRequest = "raise\n";

private:
    // A connected caller and what it has sent so far.
    struct TCaller {
        int fd;
        std::string received;
    };
    bool NotifyRunningCopy();
    // Reads what a caller sent: true when it is done (the request is then in `raise`), false while it may
    // still send.
    static bool ReadCaller(TCaller& caller, bool& raise);

    std::string mFolder;
    std::string mLockPath;
    std::string mSocketPath;
    int mLockFd = -1;
    int mListenFd = -1;
    std::vector<TCaller> mCallers;
};
