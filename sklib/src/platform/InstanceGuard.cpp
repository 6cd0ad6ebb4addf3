// The single-instance guard on flock and a Unix domain socket.
#include "platform/InstanceGuard.h"

#include "core/base/TextCase.h"

#include "core/base/Log.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

std::string TInstanceGuard::BaseName(const std::string& executablePath) {
    std::string base;
    for (char c : executablePath) {
        if (c == '/' || c == '\\' || c == ':')
            continue;
        base += ToLowerAscii(c);
    }
    // Socket paths are short; keep the tail, which is what tells copies apart.
    if (base.size() > 80)
        base = base.substr(base.size() - 80);
    return base;
}

TInstanceGuard::~TInstanceGuard() {
    Release();
}

bool TInstanceGuard::Acquire(const std::string& baseName) {
    mLockPath = mFolder + "/" + baseName + "_MUTEX";
    mSocketPath = mFolder + "/" + baseName + "_WNDCLASS";
    mLockFd = ::open(mLockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (mLockFd < 0) {
        Log("Instance guard: cannot open %s (%s); running without it", mLockPath.c_str(), std::strerror(errno));
        return true;
    }
    if (::flock(mLockFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(mLockFd);
        mLockFd = -1;
        NotifyRunningCopy();
        return false;
    }

    // We own the lock: a socket left by a copy that died is stale.
    ::unlink(mSocketPath.c_str());
    mListenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, mSocketPath.c_str(), sizeof address.sun_path - 1);
    if (mListenFd < 0 || ::bind(mListenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(mListenFd, 4) != 0) {
        Log("Instance guard: cannot listen on %s (%s)", mSocketPath.c_str(), std::strerror(errno));
        if (mListenFd >= 0)
            ::close(mListenFd);
        mListenFd = -1;
    }
    return true;
}

bool TInstanceGuard::NotifyRunningCopy() {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, mSocketPath.c_str(), sizeof address.sun_path - 1);
    bool sent = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                ::send(fd, "raise\n", 6, MSG_NOSIGNAL) == 6;
    ::close(fd);
    return sent;
}

bool TInstanceGuard::PollRaiseRequest() {
    if (mListenFd < 0)
        return false;
    bool raise = false;
    for (;;) {
        int client = ::accept4(mListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            break;
        // Only a copy run by the same user may raise our window.
        ucred peer{};
        socklen_t length = sizeof peer;
        if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::getuid()) {
            ::close(client);
            continue;
        }
        // Only this exact request raises the window; anything else is read and dropped.
        char buffer[16] = {};
        ssize_t n = ::recv(client, buffer, sizeof buffer - 1, MSG_DONTWAIT);
        if (n < 0) {
            // The sender writes before connecting returns; give it a moment once.
            ::usleep(1000);
            n = ::recv(client, buffer, sizeof buffer - 1, MSG_DONTWAIT);
        }
        if (n > 0 && std::strncmp(buffer, "raise", 5) == 0)
            raise = true;
        ::close(client);
    }
    return raise;
}

void TInstanceGuard::Release() {
    if (mListenFd >= 0) {
        ::close(mListenFd);
        ::unlink(mSocketPath.c_str());
        mListenFd = -1;
    }
    if (mLockFd >= 0) {
        ::close(mLockFd);
        mLockFd = -1;
    }
}
