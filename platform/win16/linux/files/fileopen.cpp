// Handles are taken with O_PATH, which opens nothing, so that the file's
// kind and place are known before anything is opened for reading or
// writing; the reopening through /proc/self/fd then opens exactly the file
// that was checked, with no window for a name to change in between.
#include "fileopen.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace zv::files {

void Fd::reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

namespace {

// Folders resolved before, each kept with the folder it named.
struct KeptFolder {
    std::string folder, real;
    dev_t device;
    ino_t inode;
};
constexpr size_t kKeptFolders = 64;
std::mutex keptLock;
std::vector<KeptFolder> keptFolders;
std::atomic<unsigned long long> keptChanges{0};

}  // namespace

// A folder's real path changes only when its name comes to lead to another
// folder, so one stat tells a kept answer from a stale one; "/" is always
// itself.
std::optional<std::string> RealFolder(const std::string &folder) {
    if (folder == "/") return folder;
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    {
        std::lock_guard<std::mutex> guard(keptLock);
        for (const KeptFolder &k : keptFolders)
            if (k.folder == folder && k.device == st.st_dev && k.inode == st.st_ino) return k.real;
    }
    char buf[PATH_MAX];
    if (!realpath(folder.c_str(), buf)) return std::nullopt;
    struct stat real;
    // Kept only when nothing changed while it was resolved.
    if (stat(buf, &real) == 0 && real.st_dev == st.st_dev && real.st_ino == st.st_ino) {
        std::lock_guard<std::mutex> guard(keptLock);
        auto same = [&](const KeptFolder &k) { return k.folder == folder; };
        keptFolders.erase(std::remove_if(keptFolders.begin(), keptFolders.end(), same), keptFolders.end());
        if (keptFolders.size() >= kKeptFolders) keptFolders.erase(keptFolders.begin());
        keptFolders.push_back(KeptFolder{folder, buf, st.st_dev, st.st_ino});
        ++keptChanges;
    }
    return std::string(buf);
}

std::optional<std::string> KeptRealFolder(const std::string &folder) {
    if (folder == "/") return folder;
    {
        std::lock_guard<std::mutex> guard(keptLock);
        for (const KeptFolder &k : keptFolders)
            if (k.folder == folder) return k.real;
    }
    return RealFolder(folder);
}

unsigned long long KeptFoldersChanges() { return keptChanges.load(); }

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

Fd OpenBeneath(const std::string &path, const std::string &root, bool folder, std::string *real) {
    // A folder opened for reading blocks on nothing and shows its kind.
    Fd fd(folder ? open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1);
    if (!fd.ok() && (!folder || errno == EACCES))
        fd = Fd(open(path.c_str(), O_PATH | O_CLOEXEC | (folder ? O_DIRECTORY : 0)));
    if (!fd.ok()) return fd;
    std::optional<std::string> at = PathOf(fd.get());
    if (!at || !Beneath(*at, root)) {
        errno = EXDEV;
        return Fd();
    }
    if (real) *real = std::move(*at);
    return fd;
}

Fd Reopen(int handle, int flags) {
    std::string link = "/proc/self/fd/" + std::to_string(handle);
    return Fd(open(link.c_str(), flags | O_CLOEXEC | O_NOCTTY));
}

namespace {

// A wait past a day is a day, so that a deadline of now plus the wait
// always fits the clock.
constexpr long long kLongestWaitMs = 24LL * 60 * 60 * 1000;

std::chrono::milliseconds WaitSetting(std::chrono::milliseconds fallback) {
    const char *setting = secure_getenv("ZVEXT_LOCK_WAIT_MS");
    if (!setting || !*setting) return fallback;
    char *end = nullptr;
    long long ms = strtoll(setting, &end, 10);  // too many digits: LLONG_MAX, capped below
    if (*end || ms < 0) return fallback;
    return std::chrono::milliseconds(std::min(ms, kLongestWaitMs));
}

// flock(2) cannot be given a deadline and no signal may cut it short here
// (the host owns the process's signals), so the blocking call runs on a
// thread of its own, on a duplicate of the handle: a lock belongs to the
// open file, which both share. A waiter that gives up leaves the thread to
// take the lock whenever it comes free and let it go at once by closing
// the duplicate, the open file's last reference. The thread allocates
// nothing (its record comes from a fixed pool), so it costs the host no
// allocator arena of its own, and it has a small stack.
struct Waiter {
    std::mutex mutex;
    std::condition_variable done;
    int fd = -1, operation = 0;
    bool busy = false;  // taken from the pool
    bool finished = false, locked = false, abandoned = false;
};

// Beyond this many waits at once, left behind on locks never freed among
// them, a waiter polls instead.
constexpr size_t kWaiters = 32;
Waiter waiters[kWaiters];
std::mutex poolLock;

Waiter *TakeWaiter() {
    std::lock_guard<std::mutex> guard(poolLock);
    for (Waiter &w : waiters)
        if (!w.busy) {
            w.busy = true;
            w.finished = w.locked = w.abandoned = false;
            return &w;
        }
    return nullptr;
}

void GiveBack(Waiter *w) {
    std::lock_guard<std::mutex> guard(poolLock);
    w->busy = false;
}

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

void *Wait(void *arg) {
    Waiter *w = static_cast<Waiter *>(arg);
    int r;
    do r = flock(w->fd, w->operation);
    while (r != 0 && errno == EINTR);
    std::lock_guard<std::mutex> guard(w->mutex);
    w->finished = true;
    w->locked = r == 0;
    w->done.notify_one();
    if (w->abandoned) {
        close(w->fd);
        GiveBack(w);
    }
    return nullptr;
}

// Starts the waiting thread; false when none can be had.
bool StartWaiter(Waiter *w, pthread_t &thread) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_attr_setstacksize(&attr, 128 * 1024);
    bool ok = pthread_create(&thread, &attr, Wait, w) == 0;
    pthread_attr_destroy(&attr);
    return ok;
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
    Waiter *w = TakeWaiter();
    if (!w) return PollFor(fd, operation, deadline);
    w->operation = operation;
    w->fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    pthread_t thread;
    if (w->fd < 0 || !StartWaiter(w, thread)) {
        if (w->fd >= 0) close(w->fd);
        GiveBack(w);
        return PollFor(fd, operation, deadline);
    }
    std::unique_lock<std::mutex> guard(w->mutex);
    if (!w->done.wait_until(guard, deadline, [&] { return w->finished; })) {
        w->abandoned = true;
        pthread_detach(thread);
        return false;
    }
    guard.unlock();
    pthread_join(thread, nullptr);
    close(w->fd);
    bool locked = w->locked;
    GiveBack(w);
    return locked;
}

}  // namespace zv::files
