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

bool LockBy(int fd, int operation, std::chrono::steady_clock::time_point deadline) {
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

}  // namespace zv::files
