// The private-profile service against files that are not what an INI file
// is: FIFOs and other kinds, locks held by others, files too large for
// memory, and too little memory for a file; none of them hangs or aborts
// the caller or changes the file.
#include "files/fileopen.h"
#include "profile_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/sysmacros.h>

#include <chrono>

namespace {

using namespace zvtest::profiles;

// Runs fn in a child that a hang ends, so that a blocking call fails the
// test instead of stalling it; gives the child's exit status or, when it
// was killed, 128 and the signal.
int Guarded(const std::function<int()> &fn, unsigned seconds = 20) {
    pid_t pid = fork();
    if (pid == 0) {
        alarm(seconds);
        _exit(fn());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The answer of a read and of a write, as one number: read gave its
// default (1) or not, plus 2 when the write succeeded.
int ReadAndWrite(const char *file) {
    char buf[64];
    GetPrivateProfileString("s", "k", "dflt", buf, sizeof buf, file);
    int answer = strcmp(buf, "dflt") == 0 ? 1 : 0;
    return answer + 2 * WritePrivateProfileString("s", "k", "v", file);
}

TEST_F(Profiles, OnlyRegularFilesAreReadOrWrittenAndNothingBlocks) {
    scratch.MakeFolders({"windows"});
    ASSERT_EQ(mkfifo((root + "/f.ini").c_str(), 0666), 0);
    ASSERT_EQ(mkfifo((root + "/windows/bare.ini").c_str(), 0666), 0);
    fs::create_symlink(root + "/f.ini", root + "/tofifo.ini");
    std::vector<const char *> names = {"c:\\f.ini", "c:\\tofifo.ini", "bare.ini"};
    if (mknod((root + "/null.ini").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        names.push_back("c:\\null.ini");
    for (const char *name : names) {
        // The read answers the default, the write fails, neither waits.
        EXPECT_EQ(Guarded([&] { return ReadAndWrite(name); }), 1) << name;
    }
    EXPECT_TRUE(fs::is_fifo(root + "/f.ini"));
    EXPECT_TRUE(fs::is_fifo(root + "/windows/bare.ini"));
}

// A short deadline for the waits of this process and its children.
struct ShortLockWait {
    explicit ShortLockWait(const char *ms) { setenv("ZVEXT_LOCK_WAIT_MS", ms, 1); }
    ~ShortLockWait() { unsetenv("ZVEXT_LOCK_WAIT_MS"); }
};

TEST_F(Profiles, LockHeldElsewhereIsWaitedForABoundedTime) {
    ShortLockWait wait("300");
    Spit(root + "/held.ini", "[s]\nk=old\n");
    Spit(root + "/linked.ini", "[s]\nk=old\n");
    ASSERT_EQ(link((root + "/linked.ini").c_str(), (root + "/link2.ini").c_str()), 0);
    for (int operation : {LOCK_EX, LOCK_SH}) {
        for (const char *name : {"held.ini", "linked.ini"}) {
            // Another open of the file, as another process's would be.
            zv::files::Fd other(open((root + "/" + name).c_str(), O_RDONLY));
            ASSERT_EQ(flock(other.get(), operation), 0);
            std::string dos = std::string("c:\\") + name;
            EXPECT_EQ(Guarded([&] { return WritePrivateProfileString("s", "k", "new", dos.c_str()); }), 0);
            // A reader is kept out by a writer's lock only, and only from a
            // hard-linked file, which writes change in place; a file of one
            // link is replaced whole, so its reader reads at once.
            bool waits = operation == LOCK_EX && std::string(name) == "linked.ini";
            auto t0 = std::chrono::steady_clock::now();
            auto readsDefault = [&] {
                char buf[64];
                GetPrivateProfileString("s", "k", "dflt", buf, sizeof buf, dos.c_str());
                return strcmp(buf, "dflt") == 0 ? 1 : 0;
            };
            EXPECT_EQ(Guarded(readsDefault), waits ? 1 : 0) << name;
            double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (!waits) {
                EXPECT_LT(waited, 0.25) << name;
            }
            EXPECT_EQ(Slurp(root + "/" + name), "[s]\nk=old\n");
        }
    }
    // A writer stopped while it holds the lock holds it no longer than any
    // other holder: the next writer gives up, and writes once it is gone.
    pid_t stopped = fork();
    if (stopped == 0) {
        zv::files::Fd fd(open((root + "/held.ini").c_str(), O_RDWR));
        flock(fd.get(), LOCK_EX);
        raise(SIGSTOP);
        _exit(0);
    }
    int status = 0;
    waitpid(stopped, &status, WUNTRACED);
    EXPECT_EQ(Guarded([] { return WritePrivateProfileString("s", "k", "new", "c:\\held.ini"); }), 0);
    // Giving up left nothing holding the lock: once the holder is gone,
    // this process writes.
    EXPECT_EQ(WritePrivateProfileString("s", "k", "lost", "c:\\held.ini"), 0);
    kill(stopped, SIGKILL);
    waitpid(stopped, nullptr, 0);
    EXPECT_EQ(WritePrivateProfileString("s", "k", "new", "c:\\held.ini"), 1);
    EXPECT_EQ(Slurp(root + "/held.ini"), "[s]\nk=new\n");
}

TEST_F(Profiles, LockWaitSettingTriesOnceAtZeroAndCapsLongWaits) {
    Spit(root + "/w.ini", "[s]\nk=old\n");
    ASSERT_EQ(link((root + "/w.ini").c_str(), (root + "/w2.ini").c_str()), 0);
    // 0 tries once; past a day is a day; text that is no whole number is
    // not a setting. With no lock held, every one of them writes and reads.
    for (const char *setting :
         {"0", "86400001", "9300000000000", "99999999999999999999999", "abc", "-5", "1x"}) {
        ShortLockWait wait(setting);
        EXPECT_EQ(Guarded([] { return WritePrivateProfileString("s", "k", "new", "c:\\w.ini"); }), 1)
            << setting;
        EXPECT_EQ(Value("s", "k", "dflt", "c:\\w.ini"), "new") << setting;
        EXPECT_EQ(WritePrivateProfileString("s", "k", "old", "c:\\w.ini"), 1) << setting;
    }
    // At 0 a lock held elsewhere fails the write and the in-place read at once.
    ShortLockWait wait("0");
    zv::files::Fd other(open((root + "/w.ini").c_str(), O_RDONLY));
    ASSERT_EQ(flock(other.get(), LOCK_EX), 0);
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(Guarded([] { return WritePrivateProfileString("s", "k", "new", "c:\\w.ini"); }), 0);
    EXPECT_EQ(Value("s", "k", "dflt", "c:\\w.ini"), "dflt");
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 1.0);
}

TEST_F(Profiles, LockFreedBeforeTheDeadlineIsTakenAtOnce) {
    ShortLockWait wait("5000");
    Spit(root + "/busy.ini", "[s]\nk=old\n");
    // A second link: the reader waits only for a file written in place.
    ASSERT_EQ(link((root + "/busy.ini").c_str(), (root + "/busy2.ini").c_str()), 0);
    // Held for 300 ms by another process: the writer and the reader get it
    // when it comes free, well before their deadline.
    for (bool writer : {true, false}) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t holder = fork();
        if (holder == 0) {
            zv::files::Fd fd(open((root + "/busy.ini").c_str(), O_RDWR));
            flock(fd.get(), LOCK_EX);
            (void)!write(ready[1], "x", 1);
            usleep(300000);
            _exit(0);
        }
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        auto t0 = std::chrono::steady_clock::now();
        if (writer)
            EXPECT_EQ(WritePrivateProfileString("s", "k", "new", "c:\\busy.ini"), 1);
        else
            EXPECT_EQ(Value("s", "k", "dflt", "c:\\busy.ini"), "new");
        double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_GT(waited, 0.2);
        EXPECT_LT(waited, 4.0);
        waitpid(holder, nullptr, 0);
        close(ready[0]);
        close(ready[1]);
    }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool LimitsAddressSpace = false;  // the sanitizer's shadow memory needs it all
#else
constexpr bool LimitsAddressSpace = true;
#endif

TEST_F(Profiles, FileAboveTheSizeLimitIsNeitherReadNorWritten) {
    // A sparse file of 2 GB that starts like an INI file, and one a byte
    // above the limit.
    for (off_t size : {off_t(2) << 30, zv::files::MaxFileSize + 1}) {
        std::string path = root + "/big.ini";
        Spit(path, "[s]\nk=inside\n");
        ASSERT_EQ(truncate(path.c_str(), size), 0);
        struct stat before, after;
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        int answer = Guarded([&] {
            if (LimitsAddressSpace) {
                struct rlimit limit = {1000000 * 1024ul, 1000000 * 1024ul};  // ulimit -v 1000000
                setrlimit(RLIMIT_AS, &limit);
            }
            return ReadAndWrite("c:\\big.ini");
        });
        EXPECT_EQ(answer, 1) << size;
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_blocks, before.st_blocks) << "a sparse file stays sparse";
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
    // At the limit the file is an INI file like any other.
    std::string path = root + "/edge.ini";
    Spit(path, "[s]\nk=inside\n;");
    ASSERT_EQ(truncate(path.c_str(), zv::files::MaxFileSize), 0);
    EXPECT_EQ(Value("s", "k", "dflt", "c:\\edge.ini"), "inside");
}

// Address-space limits do not work under the address sanitizer, whose
// shadow memory needs it all: that build has no such test.
#if !defined(__SANITIZE_ADDRESS__)
// The process's address space now, in bytes.
rlim_t AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    unsigned long pages = 0;
    statm >> pages;
    return rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
}

TEST_F(Profiles, RunningOutOfMemoryFailsTheCallNotTheProcess) {
    // A file within the limit, and room for one copy of it but not for the
    // copies a write makes.
    std::string path = root + "/large.ini";
    std::string text = "[s]\nk=old\n" + std::string(size_t(zv::files::MaxFileSize) - 64, ';') + "\n";
    Spit(path, text);
    int answer = Guarded([] {
        rlim_t room = AddressSpaceInUse() + rlim_t(zv::files::MaxFileSize) * 3 / 2;
        struct rlimit limit = {room, room};
        setrlimit(RLIMIT_AS, &limit);
        return WritePrivateProfileString("s", "k", "new", "c:\\large.ini");
    });
    EXPECT_EQ(answer, 0) << "the write answers its failure instead of aborting";
    EXPECT_TRUE(Slurp(path) == text);
}
#endif

}  // namespace
