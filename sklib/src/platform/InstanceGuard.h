// The single-instance guard: a lock file named from the program's path, and a local socket on which the
// running copy hears a second copy's request to raise its window.
#pragma once

#include <string>

class TInstanceGuard {
public:
    // The guard's name from the program path: lower-cased, without '/', '\' and ':'.
    static std::string BaseName(const std::string& executablePath);

    explicit TInstanceGuard(std::string folder) : mFolder(std::move(folder)) {}
    ~TInstanceGuard();
    TInstanceGuard(const TInstanceGuard&) = delete;
    TInstanceGuard& operator=(const TInstanceGuard&) = delete;

    // Takes the lock "<base>_MUTEX" and listens on "<base>_WNDCLASS". Answers false when another copy holds
    // the lock (that copy has then been asked to raise its window).
    bool Acquire(const std::string& baseName);
    // True once per raise request that arrived since the last call (never blocks).
    bool PollRaiseRequest();
    void Release();

private:
    bool NotifyRunningCopy();

    std::string mFolder;
    std::string mLockPath;
    std::string mSocketPath;
    int mLockFd = -1;
    int mListenFd = -1;
};
