// Opening the files of the private-profile service safely: only regular
// files, decided without blocking, only beneath the folder a name belongs
// to, and advisory locks that are waited for a bounded time.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

namespace zv::files {

// No INI file is larger: a read of a larger one answers the default and a
// write to it fails, so that neither needs memory in proportion to
// whatever file a name happens to point at.
constexpr off_t MaxFileSize = off_t(32) << 20;

// How long a writer and a reader wait for another one's lock before they
// give up: 10 s and 2 s, or both what ZVEXT_LOCK_WAIT_MS says (for tests):
// 0 tries once, more than a day is a day, text that is no whole number is
// no setting.
std::chrono::milliseconds WriterLockWait();
std::chrono::milliseconds ReaderLockWait();

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    Fd(Fd &&other) noexcept : fd_(other.release()) {}
    Fd &operator=(Fd &&other) noexcept {
        if (this != &other) {
            reset();
            fd_ = other.release();
        }
        return *this;
    }
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset();

private:
    int fd_;
};

// The real path of folder, links resolved; nothing when it is not there
// or not a folder. Answers are kept while the name leads to the same folder.
std::optional<std::string> RealFolder(const std::string &folder);

// The answer RealFolder gave for folder last, without looking at the disk,
// when there is one; otherwise RealFolder's. For where the answer is only
// a guess that a check of the file itself confirms.
std::optional<std::string> KeptRealFolder(const std::string &folder);

// A count of the changes to the answers kept: equal counts, equal answers.
unsigned long long KeptFoldersChanges();

// The path the kernel has for an open file.
std::optional<std::string> PathOf(int fd);

// True when real (a real path) is root or lies below it.
bool Beneath(const std::string &real, const std::string &root);

// A handle that names path, its links followed, without opening it for
// reading or writing (so a FIFO or a device is not touched); invalid with
// errno EXDEV when the real path lies outside root (a real path), with
// ENOENT when nothing is there. A folder's handle is open for reading
// where the caller may read the folder, so that it can be listed and
// flushed as it is. real, when given, receives the real path.
Fd OpenBeneath(const std::string &path, const std::string &root, bool folder = false,
               std::string *real = nullptr);

// Opens the file a handle of OpenBeneath names, for flags (O_RDONLY, O_RDWR,
// ...): the same file, whatever has happened to its name since.
Fd Reopen(int handle, int flags);

// flock with operation (LOCK_SH, LOCK_EX), waiting at most until deadline:
// false when the lock is still held elsewhere then, or cannot be taken.
// The wait is the kernel's own, so the lock goes to a waiter the moment it
// is free; no signal is used.
bool LockBy(int fd, int operation, std::chrono::steady_clock::time_point deadline);

}  // namespace zv::files
