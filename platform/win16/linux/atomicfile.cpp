// Whole-file replacement under an advisory lock.
//
// The lock is taken on the file itself. Since every writer renames a new file
// over the old one, a writer that waited for the lock may hold the lock of a
// file that is no longer there; it then checks that its file is still the
// one the name refers to and starts again if not. Readers take no lock:
// the rename makes them see either the old file or the new one.
#include "atomicfile.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zv::files {
namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) close(fd_);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Reads straight into the string, sized for the file's length and one byte
// more, so that the end shows without growing it; a file that grew since
// its length was taken still reads whole.
bool ReadAll(int fd, std::string &text) {
    struct stat st;
    size_t have = 0;
    text.resize(fstat(fd, &st) == 0 && st.st_size > 0 ? size_t(st.st_size) + 1 : 4096);
    for (;;) {
        if (have == text.size()) text.resize(text.size() * 2);
        ssize_t n = pread(fd, &text[have], text.size() - have, off_t(have));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        have += size_t(n);
    }
    text.resize(have);
    return true;
}

bool WriteAll(int fd, const std::string &text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

std::string Folder(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Writes text into a new file in path's folder with the old file's mode and
// owner, flushed to disk, and renames it over path.
bool WriteBeside(const std::string &path, const struct stat &old, const std::string &text) {
    std::string folder = Folder(path);
    std::string name = path.substr(path.rfind('/') + 1);
    std::string temp = (folder == "/" ? "" : folder) + "/." + name + ".XXXXXX";
    Fd fd(mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) return false;
    bool ok = fchmod(fd.get(), old.st_mode & 07777) == 0;
    if (ok && (old.st_uid != geteuid() || old.st_gid != getegid()))
        (void)!fchown(fd.get(), old.st_uid, old.st_gid);  // best effort, as for any editor
    ok = ok && WriteAll(fd.get(), text) && fsync(fd.get()) == 0;
    ok = close(fd.release()) == 0 && ok;
    ok = ok && rename(temp.c_str(), path.c_str()) == 0;
    // The data is on disk before the rename, so after a crash the name holds
    // the old text or the new one. Which of the two is left to the folder's
    // own flush, as for any editor's save.
    if (!ok) unlink(temp.c_str());
    return ok;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string &path) {
    Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st;
    if (fd.get() < 0 || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::string text;
    if (!ReadAll(fd.get(), text)) return std::nullopt;
    return text;
}

bool ReplaceFile(const std::string &path,
                 const std::function<bool(const std::string &old, std::string &text)> &edit) {
    // Through a symbolic link, the file it points to is replaced, not the link.
    std::string target = path;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char real[PATH_MAX];
        if (!realpath(path.c_str(), real)) return false;
        target = real;
    }
    for (int attempt = 0; attempt < 1000; ++attempt) {
        bool created = false;
        int raw = open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (raw < 0 && errno == ENOENT) {
            raw = open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
            if (raw < 0 && errno == EEXIST) continue;  // another writer made it first
            created = raw >= 0;
        }
        Fd fd(raw);
        if (fd.get() < 0) return false;
        if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
        while (flock(fd.get(), LOCK_EX) != 0)
            if (errno != EINTR) return false;
        struct stat now;
        if (stat(target.c_str(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino)
            continue;  // replaced while we waited: lock the file that is there now
        // A file we made only to lock it goes again unless the edit fills it.
        auto undo = [&] {
            if (created) unlink(target.c_str());
        };
        std::string old, text;
        if (!ReadAll(fd.get(), old)) {
            undo();
            return false;
        }
        if (!edit(old, text)) {
            undo();
            return true;
        }
        if (!WriteBeside(target, st, text)) {
            undo();
            return false;
        }
        return true;
    }
    return false;
}

}  // namespace zv::files
