// The single-instance guard on flock and a Unix domain socket.
#include "platform/InstanceGuard.h"

#include "base/TextCase.h"

#include "base/Log.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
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
    // A link planted in the folder is never followed.
    mLockFd = ::open(mLockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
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
    const size_t length = std::strlen(kRaiseRequest);
    bool sent = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                ::send(fd, kRaiseRequest, length, MSG_NOSIGNAL) == static_cast<ssize_t>(length);
    ::close(fd);
    return sent;
}

bool TInstanceGuard::ReadCaller(TCaller& caller, bool& raise) {
    const size_t limit = std::strlen(kRaiseRequest);
    for (;;) {
        char buffer[16];
        ssize_t n = ::recv(caller.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            caller.received.append(buffer, static_cast<size_t>(n));
            if (caller.received.size() > limit)
                return true; // Longer than any request: dropped
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return false; // Nothing more yet
        // The caller has finished (or failed): only exactly the request counts.
        raise = raise || caller.received == kRaiseRequest;
        return true;
    }
}

bool TInstanceGuard::PollRaiseRequest() {
    if (mListenFd < 0)
        return false;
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
        mCallers.push_back({client, {}});
    }
    // Callers are read until they close; one that keeps quiet waits for a later call, a few at most.
    constexpr size_t kMaxWaitingCallers = 8;
    bool raise = false;
    for (size_t i = 0; i < mCallers.size();) {
        const bool surplus = mCallers.size() - i > kMaxWaitingCallers;
        if (ReadCaller(mCallers[i], raise) || surplus) {
            ::close(mCallers[i].fd);
            mCallers.erase(mCallers.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    return raise;
}

void TInstanceGuard::Release() {
    for (const TCaller& caller : mCallers)
        ::close(caller.fd);
    mCallers.clear();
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
