// The owner goes first, since a change of owner clears the set-user and
// set-group bits; the attributes next, since an ACL sets the group bits of
// the mode; the mode last. The result is checked, because the kernel drops
// a set-group bit silently for a group the caller is not in.
#include "identity.h"

#include <errno.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zv::files {
namespace {

// The attribute names of a file; nothing when they cannot be listed. A
// file system without attributes has none.
bool AttributeNames(int fd, std::vector<std::string> &names) {
    names.clear();
    for (;;) {
        ssize_t size = flistxattr(fd, nullptr, 0);
        if (size < 0) return errno == ENOTSUP;
        if (size == 0) return true;
        std::string list(size_t(size), '\0');
        ssize_t n = flistxattr(fd, list.data(), list.size());
        if (n < 0 && errno == ERANGE) continue;  // grew in between
        if (n < 0) return false;
        for (size_t at = 0; at < size_t(n);) {
            std::string name(list.c_str() + at);
            at += name.size() + 1;
            if (!name.empty()) names.push_back(name);
        }
        return true;
    }
}

bool CopyAttributes(int file, int original) {
    std::vector<std::string> wanted, present;
    if (!AttributeNames(original, wanted) || !AttributeNames(file, present)) return false;
    // A new file may have been given attributes of its folder (a default
    // ACL); the original's are the ones it keeps.
    for (const std::string &name : present)
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
            fremovexattr(file, name.c_str()) != 0)
            return false;
    for (const std::string &name : wanted) {
        ssize_t size = fgetxattr(original, name.c_str(), nullptr, 0);
        if (size < 0) return false;
        std::string value(size_t(size), '\0');
        size = fgetxattr(original, name.c_str(), value.data(), value.size());
        if (size < 0) return false;
        value.resize(size_t(size));
        // One the new file already has (a security label of its folder's,
        // say) is left as it is: setting it may need a privilege.
        std::string have(value.size(), '\0');
        if (fgetxattr(file, name.c_str(), have.data(), have.size()) == size && have == value) continue;
        if (fsetxattr(file, name.c_str(), value.data(), value.size(), 0) != 0) return false;
    }
    return true;
}

}  // namespace

bool TakeIdentity(int file, int original, const struct stat &st) {
    struct stat now;
    if (fstat(file, &now) != 0) return false;
    if ((now.st_uid != st.st_uid || now.st_gid != st.st_gid) && fchown(file, st.st_uid, st.st_gid) != 0)
        return false;
    if (!CopyAttributes(file, original)) return false;
    if (fchmod(file, st.st_mode & 07777) != 0 || fstat(file, &now) != 0) return false;
    return now.st_uid == st.st_uid && now.st_gid == st.st_gid &&
           (now.st_mode & 07777) == (st.st_mode & 07777);
}

}  // namespace zv::files
