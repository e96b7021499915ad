// A temporary name is ".~zvini.<pid>.<8 hex digits>": short, so that it fits
// beside a file whose own name is as long as the file system allows, and of
// a form no INI file has. The writer holds the file's lock from just after
// creating it until it is renamed or removed; the process id covers that
// one moment, so a leftover is one whose process is gone and whose lock is
// free.
#include "leftovers.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

namespace zv::files {
namespace {

const char Prefix[] = ".~zvini.";

// The writer's process id of a temporary name; 0 when name is not one.
pid_t WriterOf(const char *name) {
    size_t prefix = sizeof Prefix - 1;
    if (strncmp(name, Prefix, prefix) != 0) return 0;
    const char *p = name + prefix;
    char *end = nullptr;
    long pid = strtol(p, &end, 10);
    if (end == p || *end != '.' || pid <= 0) return 0;
    const char *hex = end + 1;
    if (strlen(hex) != 8 || strspn(hex, "0123456789abcdef") != 8) return 0;
    return pid_t(pid);
}

bool Runs(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

Fd CreateTemporary(int folder, mode_t mode, std::string &name) {
    static thread_local std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char buf[64];
        snprintf(buf, sizeof buf, "%s%ld.%08x", Prefix, long(getpid()), unsigned(random()));
        Fd fd(openat(folder, buf, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!fd.ok() && errno == EEXIST) continue;
        if (fd.ok() && flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            unlinkat(folder, buf, 0);
            return Fd();
        }
        name = buf;
        return fd;
    }
    errno = EEXIST;
    return Fd();
}

void RemoveLeftovers(int folder) {
    // Listed through a copy of its handle, from the start: OpenBeneath opens
    // a folder for reading wherever it may be read, and one that may not be
    // read cannot be listed at all.
    Fd listing(fcntl(folder, F_DUPFD_CLOEXEC, 0));
    DIR *dir = listing.ok() ? fdopendir(listing.get()) : nullptr;
    if (!dir) return;
    listing.release();
    rewinddir(dir);
    while (struct dirent *e = readdir(dir)) {
        pid_t pid = WriterOf(e->d_name);
        if (pid == 0 || pid == getpid() || Runs(pid)) continue;
        Fd fd(openat(folder, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened, named;
        if (!fd.ok() || fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) continue;
        if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
        if (fstatat(folder, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino)
            unlinkat(folder, e->d_name, 0);
    }
    closedir(dir);
}

}  // namespace zv::files
