#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

std::string Reason(int error) { return std::strerror(error); }

// The permissions a file made with fopen would get: 0666 less the umask.
mode_t CreationMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool OutputFile::Open(const char *path, std::string *error) {
    Discard();
    struct stat st;
    if (stat(path, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            *error = Reason(EISDIR);
            return false;
        }
        if (access(path, W_OK) != 0) {
            *error = Reason(errno);
            return false;
        }
    }
    path_ = path;
    std::string name = path_ + ".XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    int fd = mkstemp(buffer.data());
    if (fd < 0) {
        *error = Reason(errno);
        return false;
    }
    temp_ = buffer.data();
    if (fchmod(fd, CreationMode()) != 0 || !(file_ = fdopen(fd, "wb"))) {
        *error = Reason(errno);
        if (!file_) close(fd);
        file_ = nullptr;
        Discard();
        return false;
    }
    failure_ = 0;
    return true;
}

bool OutputFile::Finish(std::string *error) {
    if (!file_) {
        *error = Reason(EBADF);
        return false;
    }
    errno = 0;
    bool ok = !failure_ && !std::ferror(file_) && std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
    int why = failure_ ? failure_ : errno ? errno : EIO;
    if (std::fclose(file_) != 0 && ok) {
        ok = false;
        why = errno;
    }
    file_ = nullptr;
    if (!ok) {
        *error = Reason(why);
        Discard();
    }
    return ok;
}

bool OutputFile::Commit(std::string *error) {
    if (file_ && !Finish(error)) return false;
    if (temp_.empty()) {
        *error = Reason(EBADF);
        return false;
    }
    if (std::rename(temp_.c_str(), path_.c_str()) != 0) {
        *error = Reason(errno);
        Discard();
        return false;
    }
    temp_.clear();
    return true;
}

void OutputFile::Discard() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
}

bool SamePath(const char *a, const char *b) {
    namespace fs = std::filesystem;
    std::error_code ea, eb;
    fs::path pa = fs::weakly_canonical(fs::absolute(a, ea), ea);
    fs::path pb = fs::weakly_canonical(fs::absolute(b, eb), eb);
    if (ea || eb) return std::strcmp(a, b) == 0;
    return pa == pb;
}
