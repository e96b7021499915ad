// Whole-file changes under an advisory lock on the file itself.
//
// Readers take the lock shared, writers exclusive. A writer normally writes
// the new text into a temporary file beside the old one and renames it
// over the old name, so a writer killed at any moment leaves the old text
// or the new one; a writer that waited for the lock may then hold the lock
// of a file that is no longer there, so it checks that its file is still
// the one the name refers to and starts again if not. Where the rename
// would change what the file is to its users (a hard link would be split,
// an owner, group, mode or attribute could not be kept, the folder is not
// writable), the text is written into the file itself under the lock,
// which the readers' shared lock keeps them from seeing half done. So a
// reader waits for a writer's lock only on a hard-linked file; on a file of
// one link it reads at once, and again under the lock should the text
// change while it read.
#include "atomicfile.h"

#include "fileopen.h"
#include "identity.h"
#include "leftovers.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace zv::files {
namespace {

using Clock = std::chrono::steady_clock;

bool Grow(std::string &text, size_t size) {
    text.resize(size);
    return true;
}
bool Grow(MappedBytes &text, size_t size) { return text.Resize(size); }
char *Bytes(std::string &text) { return text.data(); }
char *Bytes(MappedBytes &text) { return static_cast<char *>(text.data()); }

// Reads straight into the buffer, sized for the file's length and one byte
// more, so that the end shows without growing it; a file that grew since
// its length was taken still reads whole, up to the size limit.
template <class Buffer>
bool ReadAll(int fd, Buffer &text) {
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size > MaxFileSize) return false;
    size_t have = 0;
    if (!Grow(text, st.st_size > 0 ? size_t(st.st_size) + 1 : 4096)) return false;
    for (;;) {
        if (have == text.size()) {
            if (text.size() > size_t(MaxFileSize)) return false;
            if (!Grow(text, std::min(text.size() * 2, size_t(MaxFileSize) + 1))) return false;
        }
        ssize_t n = pread(fd, Bytes(text) + have, text.size() - have, off_t(have));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        have += size_t(n);
    }
    if (have > size_t(MaxFileSize)) return false;
    return Grow(text, have);
}

bool WriteAt(int fd, const char *data, size_t size, off_t at) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(fd, data + done, size - done, at + off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

std::string FolderOf(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string &path) { return path.substr(path.rfind('/') + 1); }

bool SameFile(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The folder's own entries reach the disk, so that a rename survives a
// power loss.
void SyncFolder(int folder) {
    if (fsync(folder) == 0 || errno != EBADF) return;
    Fd fd = Reopen(folder, O_RDONLY | O_DIRECTORY);  // a handle that only names it
    if (fd.ok()) fsync(fd.get());
}

enum class Outcome { Done, CannotKeep, Failed };

// Writes text into a temporary file in folder with the identity of the
// open file original and renames it over name.
Outcome WriteBeside(int folder, const std::string &name, int original, const struct stat &st,
                    const std::string &text) {
    std::string temp;
    Fd fd = CreateTemporary(folder, 0600, temp);
    if (!fd.ok())
        return errno == EACCES || errno == EPERM || errno == EROFS ? Outcome::CannotKeep : Outcome::Failed;
    // The identity after the text: a write by a user without the privilege
    // to keep them clears the set-user and set-group bits.
    Outcome outcome = Outcome::Done;
    if (!WriteAt(fd.get(), text.data(), text.size(), 0))
        outcome = Outcome::Failed;
    else if (!TakeIdentity(fd.get(), original, st))
        outcome = Outcome::CannotKeep;
    else if (fsync(fd.get()) != 0 || renameat(folder, temp.c_str(), folder, name.c_str()) != 0)
        outcome = Outcome::Failed;
    if (outcome != Outcome::Done) {
        unlinkat(folder, temp.c_str(), 0);
        return outcome;
    }
    SyncFolder(folder);
    return Outcome::Done;
}

// The mode the file had, set-user and set-group bits among them, which
// the kernel clears when a user without the privilege to keep them writes
// (only the owner may set them again).
bool KeepMode(int fd, const struct stat &st) {
    struct stat now;
    if (fstat(fd, &now) != 0) return false;
    return (now.st_mode & 07777) == (st.st_mode & 07777) || fchmod(fd, st.st_mode & 07777) == 0 ||
           errno == EPERM;
}

// Writes text over old in the open file itself, from the first byte that
// differs, and puts back its mode. A failure puts back what it can of the
// old text.
bool WriteInPlace(int fd, const struct stat &st, const std::string &old, const std::string &text) {
    size_t same = size_t(
        std::mismatch(old.begin(), old.begin() + off_t(std::min(old.size(), text.size())), text.begin())
            .first -
        old.begin());
    bool ok = WriteAt(fd, text.data() + same, text.size() - same, off_t(same)) &&
              ftruncate(fd, off_t(text.size())) == 0 && KeepMode(fd, st) && fsync(fd) == 0;
    if (!ok) {
        (void)!WriteAt(fd, old.data() + same, old.size() - same, off_t(same));
        (void)!ftruncate(fd, off_t(old.size()));
    }
    return ok;
}

// A new file: written whole under a temporary name and given its name only
// if nothing has taken it meanwhile.
Outcome WriteNew(int folder, const std::string &name, const std::string &text) {
    std::string temp;
    Fd fd = CreateTemporary(folder, 0666, temp);
    if (!fd.ok()) return Outcome::Failed;
    bool ok = WriteAt(fd.get(), text.data(), text.size(), 0) && fsync(fd.get()) == 0;
    if (ok && renameat2(folder, temp.c_str(), folder, name.c_str(), RENAME_NOREPLACE) != 0) {
        ok = false;
        if (errno == EINVAL && linkat(folder, temp.c_str(), folder, name.c_str(), 0) == 0) ok = true;
        if (!ok && errno == EEXIST) {
            unlinkat(folder, temp.c_str(), 0);
            return Outcome::CannotKeep;  // another writer made it first: change that one
        }
        if (ok) unlinkat(folder, temp.c_str(), 0);
    }
    if (!ok) {
        unlinkat(folder, temp.c_str(), 0);
        return Outcome::Failed;
    }
    SyncFolder(folder);
    return Outcome::Done;
}

// The folders from root's highest missing ancestor down to root, made;
// empty when root was there. The list is what to remove again.
std::vector<std::string> MakeRoot(const std::string &root) {
    std::vector<std::string> made;
    for (std::string at = root; !at.empty() && at != "/" && access(at.c_str(), F_OK) != 0; at = FolderOf(at))
        made.push_back(at);
    std::error_code error;
    std::filesystem::create_directories(root, error);
    return made;
}

void UnmakeRoot(const std::vector<std::string> &made) {
    for (const std::string &folder : made) rmdir(folder.c_str());
}

enum class Step { Done, Failed, Again };

// The old and new texts of a write, kept from one write to the next, so
// that writing a file again takes no fresh pages (each would fault in
// anew); those of a large file are given back after its write.
constexpr size_t kKeptBuffer = size_t(4) << 20;

struct TextBuffers {
    std::string old, text;
};

class KeptTexts {
public:
    // The old text keeps its length, so that reading one of about the same
    // length does not clear it first.
    KeptTexts() : buffers_(Buffers()) { buffers_.text.clear(); }
    ~KeptTexts() {
        for (std::string *s : {&buffers_.old, &buffers_.text})
            if (s->capacity() > kKeptBuffer) std::string().swap(*s);
    }
    KeptTexts(const KeptTexts &) = delete;
    KeptTexts &operator=(const KeptTexts &) = delete;
    std::string &old() { return buffers_.old; }
    std::string &text() { return buffers_.text; }

private:
    static TextBuffers &Buffers() {
        static thread_local TextBuffers buffers;
        return buffers;
    }
    TextBuffers &buffers_;
};

Step ChangeExisting(Fd handle, const std::string &real, const std::string &root, const Edit &edit,
                    Clock::time_point deadline) {
    struct stat st;
    if (fstat(handle.get(), &st) != 0 || !S_ISREG(st.st_mode)) return Step::Failed;
    // A file without any write permission is read-only to every user.
    if ((st.st_mode & 0222) == 0) return Step::Failed;
    Fd fd = Reopen(handle.get(), O_RDWR);
    if (!fd.ok()) return Step::Failed;
    std::string name = NameOf(real);
    Fd folder = OpenBeneath(FolderOf(real), root, true);
    if (!folder.ok()) return Step::Failed;
    if (!LockBy(fd.get(), LOCK_EX, deadline)) return Step::Failed;
    struct stat named;
    if (fstatat(folder.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(named, st))
        return Step::Again;  // replaced while we waited: lock the file that is there now
    if (fstat(fd.get(), &st) != 0) return Step::Failed;
    KeptTexts texts;
    std::string &old = texts.old(), &text = texts.text();
    RemoveLeftovers(folder.get());
    if (!ReadAll(fd.get(), old)) return Step::Failed;
    if (!edit(old, text)) return Step::Done;
    if (text.size() > size_t(MaxFileSize)) return Step::Failed;
    if (st.st_nlink == 1) {
        Outcome outcome = WriteBeside(folder.get(), name, fd.get(), st, text);
        if (outcome != Outcome::CannotKeep) return outcome == Outcome::Done ? Step::Done : Step::Failed;
    }
    return WriteInPlace(fd.get(), st, old, text) ? Step::Done : Step::Failed;
}

Step CreateNew(const Replacement &where, const std::string &root, const Edit &edit) {
    // A link that leads nowhere is not followed to make a file.
    struct stat st;
    if (lstat(where.path.c_str(), &st) == 0) return S_ISLNK(st.st_mode) ? Step::Failed : Step::Again;
    std::string text;
    if (!edit("", text)) return Step::Done;  // nothing to delete
    if (text.size() > size_t(MaxFileSize)) return Step::Failed;
    std::vector<std::string> made;
    if (where.makeRoot && FolderOf(where.path) == where.root) made = MakeRoot(where.root);
    std::optional<std::string> realRoot = made.empty() ? root : RealFolder(where.root);
    Fd folder = realRoot ? OpenBeneath(FolderOf(where.path), *realRoot, true) : Fd();
    Outcome outcome = folder.ok() ? WriteNew(folder.get(), NameOf(where.path), text) : Outcome::Failed;
    if (outcome != Outcome::Done) UnmakeRoot(made);
    if (outcome == Outcome::CannotKeep) return Step::Again;
    if (outcome == Outcome::Done) RemoveLeftovers(folder.get());
    return outcome == Outcome::Done ? Step::Done : Step::Failed;
}

}  // namespace

namespace {

FileIdentity IdentityOf(const struct stat &st) {
    auto ns = [](const struct timespec &t) {
        return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
    };
    return FileIdentity{static_cast<unsigned long long>(st.st_dev),
                        static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
                        ns(st.st_mtim), ns(st.st_ctim)};
}

}  // namespace

IdentifiedRead ReadWholeFileUnless(const std::string &path, const std::string &root,
                                   const FileIdentity *known) {
    IdentifiedRead r;
    std::optional<std::string> realRoot = RealFolder(root);
    if (!realRoot) return r;
    Fd handle = OpenBeneath(path, *realRoot);
    struct stat st;
    if (!handle.ok() || fstat(handle.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MaxFileSize)
        return r;
    if (known && IdentityOf(st) == *known) {
        r.status = IdentifiedRead::Unchanged;
        r.identity = *known;
        return r;
    }
    Fd fd = Reopen(handle.get(), O_RDONLY);
    if (!fd.ok()) return r;
    // Writers replace a file of one link whole, by a rename, so that file is
    // never seen half written: its lock, when held, is not waited for. A
    // hard-linked file is written in place under the lock, and so is a file
    // whose folder the writer cannot change: a text that changed while it
    // was read unlocked is read again under the lock.
    bool locked =
        LockBy(fd.get(), LOCK_SH, st.st_nlink == 1 ? Clock::now() : Clock::now() + ReaderLockWait());
    if (!locked && st.st_nlink != 1) return r;
    for (;;) {
        // The identity before the text: a change after it shows as another
        // identity next time.
        struct timespec now;
        if (fstat(fd.get(), &st) != 0 || clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0) return r;
        r.identity = IdentityOf(st);
        r.readAt = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
        r.coarseTimes = st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0;
        if (!ReadAll(fd.get(), r.text)) return r;
        if (locked) break;
        if (fstat(fd.get(), &st) == 0 && IdentityOf(st) == r.identity) break;
        if (!LockBy(fd.get(), LOCK_SH, Clock::now() + ReaderLockWait())) return r;
        locked = true;
    }
    r.status = IdentifiedRead::Read;
    return r;
}

bool StillSame(const std::string &path, const FileIdentity &known) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && IdentityOf(st) == known;
}

std::optional<FileIdentity> IdentityHere(const char *name) {
    struct stat st;
    if (fstatat(AT_FDCWD, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return IdentityOf(st);
}

std::optional<std::string> ReadWholeFile(const std::string &path, const std::string &root) {
    IdentifiedRead r = ReadWholeFileUnless(path, root, nullptr);
    if (r.status != IdentifiedRead::Read) return std::nullopt;
    return std::string(static_cast<const char *>(r.text.data()), r.text.size());
}

bool ReplaceFile(const Replacement &where, const Edit &edit) {
    Clock::time_point deadline = Clock::now() + WriterLockWait();
    // A missing root stands for itself until a new file makes it.
    std::string root = RealFolder(where.root).value_or(where.root);
    // The first attempt is made whatever the wait: a wait of 0 tries once.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string real;
        Fd handle = OpenBeneath(where.path, root, false, &real);
        Step step = handle.ok()       ? ChangeExisting(std::move(handle), real, root, edit, deadline)
                    : errno == ENOENT ? CreateNew(where, root, edit)
                                      : Step::Failed;
        if (step != Step::Again) return step == Step::Done;
        if (Clock::now() >= deadline) break;
    }
    return false;
}

}  // namespace zv::files
