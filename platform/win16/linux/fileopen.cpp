// Handles are taken with O_PATH, which opens nothing, so that the file's
// kind and place are known before anything is opened for reading or
// writing; the reopening through /proc/self/fd then opens exactly the file
// that was checked, with no window for a name to change in between.
#include "fileopen.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace zv::files {

void Fd::reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

std::optional<std::string> RealFolder(const std::string &folder) {
    char buf[PATH_MAX];
    if (!realpath(folder.c_str(), buf)) return std::nullopt;
    return std::string(buf);
}

std::optional<std::string> PathOf(int fd) {
    char buf[PATH_MAX + 1];
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t n = readlink(link.c_str(), buf, sizeof buf);
    if (n <= 0 || size_t(n) >= sizeof buf || buf[0] != '/') return std::nullopt;
    return std::string(buf, size_t(n));
}

bool Beneath(const std::string &real, const std::string &root) {
    if (root == "/") return !real.empty() && real[0] == '/';
    return real == root ||
           (real.size() > root.size() && real.compare(0, root.size(), root) == 0 && real[root.size()] == '/');
}

Fd OpenBeneath(const std::string &path, const std::string &root, bool folder) {
    Fd fd(open(path.c_str(), O_PATH | O_CLOEXEC | (folder ? O_DIRECTORY : 0)));
    if (!fd.ok()) return fd;
    std::optional<std::string> real = PathOf(fd.get());
    if (!real || !Beneath(*real, root)) {
        errno = EXDEV;
        return Fd();
    }
    return fd;
}

Fd Reopen(int handle, int flags) {
    std::string link = "/proc/self/fd/" + std::to_string(handle);
    return Fd(open(link.c_str(), flags | O_CLOEXEC | O_NOCTTY));
}

namespace {

std::chrono::milliseconds WaitSetting(std::chrono::milliseconds fallback) {
    const char *setting = getenv("ZVEXT_LOCK_WAIT_MS");
    if (!setting || !*setting) return fallback;
    char *end = nullptr;
    long long ms = strtoll(setting, &end, 10);
    if (*end || ms < 0) return fallback;
    return std::chrono::milliseconds(ms);
}

// flock(2) cannot be given a deadline and no signal may cut it short here
// (the host owns the process's signals), so the blocking call runs on a
// thread of its own, on a duplicate of the handle: a lock belongs to the
// open file, which both share. A waiter that gives up leaves the thread to
// take the lock whenever it comes free and let it go at once by closing
// the duplicate, the open file's last reference.
struct Waiter {
    std::mutex mutex;
    std::condition_variable done;
    int fd = -1;
    bool finished = false, locked = false, abandoned = false;
};

// Waiting threads left behind on locks that were never freed; past this
// many, a waiter polls instead of leaving one more.
std::atomic<int> abandonedWaiters{0};
constexpr int kMaxAbandoned = 16;

bool PollFor(int fd, int operation, std::chrono::steady_clock::time_point deadline) {
    auto pause = std::chrono::microseconds(100);
    for (;;) {
        if (flock(fd, operation | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(5000));
    }
}

void Wait(std::shared_ptr<Waiter> w, int operation) {
    int r;
    do r = flock(w->fd, operation);
    while (r != 0 && errno == EINTR);
    std::lock_guard<std::mutex> guard(w->mutex);
    w->finished = true;
    w->locked = r == 0;
    if (w->abandoned) {
        close(w->fd);
        --abandonedWaiters;
    }
    w->done.notify_one();
}

}  // namespace

std::chrono::milliseconds WriterLockWait() { return WaitSetting(std::chrono::milliseconds(10000)); }
std::chrono::milliseconds ReaderLockWait() { return WaitSetting(std::chrono::milliseconds(2000)); }

bool LockBy(int fd, int operation, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (flock(fd, operation | LOCK_NB) == 0) return true;
        if (errno != EINTR) break;
    }
    if (errno != EWOULDBLOCK) return false;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (abandonedWaiters.load() >= kMaxAbandoned) return PollFor(fd, operation, deadline);
    auto w = std::make_shared<Waiter>();
    w->fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (w->fd < 0) return PollFor(fd, operation, deadline);
    try {
        std::thread(Wait, w, operation).detach();
    } catch (...) {
        close(w->fd);
        return PollFor(fd, operation, deadline);
    }
    std::unique_lock<std::mutex> guard(w->mutex);
    if (!w->done.wait_until(guard, deadline, [&] { return w->finished; })) {
        w->abandoned = true;
        ++abandonedWaiters;
        return false;
    }
    close(w->fd);
    return w->locked;
}

}  // namespace zv::files
