// Wayland clients through NETLINK_SOCK_DIAG: one dump of the Unix sockets
// with their names, file identities and peers, matched against the socket
// descriptors of the user's processes.
#include "waylandclients.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_set>

#include "module/processes.h"

namespace zv::wayland {
namespace {

// The session's programs that connect and hold no window of the user's.
// A name ending in '*' stands for every name it begins.
constexpr const char *kSessionHelpers[] = {
    // compositors and their own clients (the test session's weston runs the
    // shell and keyboard helpers, and Xwayland for the X clients)
    "Xwayland",
    "weston",
    "weston-desktop-shell",
    "weston-keyboard",
    "gnome-shell",
    "gnome-shell-*",
    "mutter-x11-frames",
    "sway",
    "swaybg",
    "swaybar",
    "kwin_wayland",
    // portals, input methods, accessibility and settings daemons
    "xdg-desktop-portal*",
    "ibus-*",
    "fcitx*",
    "at-spi*",
    "gsd-*",
};

// TCP_ESTABLISHED and TCP_LISTEN, as the socket diagnostics report states.
constexpr uint8_t kEstablished = 1, kListening = 10;

struct Connections {
    bool listening = false;                   // a socket of that name listens
    std::unordered_set<unsigned long> peers;  // the client ends of its connections
};

// One dump of the Unix sockets; nothing when the system will not tell. The
// reply comes within a second or not at all.
std::optional<Connections> Dump(const std::string &path) {
    struct stat file;
    bool named = stat(path.c_str(), &file) == 0 && S_ISSOCK(file.st_mode);
    if (!named) return Connections{};
    int fd = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) return std::nullopt;
    struct timeval wait = {1, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    struct {
        nlmsghdr header;
        unix_diag_req request;
    } ask{};
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    ask.request.sdiag_family = AF_UNIX;
    ask.request.udiag_states = ~0u;
    ask.request.udiag_show = UDIAG_SHOW_NAME | UDIAG_SHOW_VFS | UDIAG_SHOW_PEER;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (sendto(fd, &ask, sizeof ask, 0, reinterpret_cast<sockaddr *>(&kernel), sizeof kernel) < 0) {
        close(fd);
        return std::nullopt;
    }
    Connections found;
    alignas(nlmsghdr) static char buffer[32768];
    for (bool done = false; !done;) {
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            close(fd);
            return std::nullopt;
        }
        for (size_t at = 0; at + sizeof(nlmsghdr) <= size_t(n);) {
            nlmsghdr *h = reinterpret_cast<nlmsghdr *>(buffer + at);
            if (h->nlmsg_len < sizeof(nlmsghdr) || h->nlmsg_len > size_t(n) - at) break;
            at += NLMSG_ALIGN(h->nlmsg_len);
            if (h->nlmsg_type == NLMSG_DONE) {
                done = true;
                break;
            }
            if (h->nlmsg_type == NLMSG_ERROR) {
                close(fd);
                return std::nullopt;
            }
            if (h->nlmsg_len < NLMSG_LENGTH(sizeof(unix_diag_msg))) continue;
            const unix_diag_msg *msg = static_cast<const unix_diag_msg *>(NLMSG_DATA(h));
            bool ours = false;
            unsigned long peer = 0;
            int attributes = static_cast<int>(h->nlmsg_len - NLMSG_LENGTH(sizeof *msg));
            for (rtattr *a = reinterpret_cast<rtattr *>(const_cast<unix_diag_msg *>(msg) + 1);
                 RTA_OK(a, attributes); a = RTA_NEXT(a, attributes)) {
                const char *data = static_cast<const char *>(RTA_DATA(a));
                size_t size = RTA_PAYLOAD(a);
                if (a->rta_type == UNIX_DIAG_NAME) {
                    ours = ours || std::string_view(data, strnlen(data, size)) == path;
                } else if (a->rta_type == UNIX_DIAG_VFS && size >= sizeof(unix_diag_vfs)) {
                    unix_diag_vfs vfs;
                    std::memcpy(&vfs, data, sizeof vfs);
                    ours = ours || (vfs.udiag_vfs_ino == file.st_ino &&
                                    vfs.udiag_vfs_dev == static_cast<uint32_t>(file.st_dev));
                } else if (a->rta_type == UNIX_DIAG_PEER && size >= sizeof(uint32_t)) {
                    uint32_t inode;
                    std::memcpy(&inode, data, sizeof inode);
                    peer = inode;
                }
            }
            if (!ours) continue;
            if (msg->udiag_state == kListening) found.listening = true;
            if (msg->udiag_state == kEstablished && peer != 0) found.peers.insert(peer);
        }
    }
    close(fd);
    return found;
}

std::string FileName(const std::string &path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

std::string SocketPath() {
    const char *name = std::getenv("WAYLAND_DISPLAY");
    std::string display = name && *name ? name : "wayland-0";
    if (display.front() == '/') return display;
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return "";
    return std::string(runtime) + "/" + display;
}

bool DisplayReachable() {
    std::string path = SocketPath();
    if (path.empty()) return false;
    std::optional<Connections> c = Dump(path);
    return c && c->listening;
}

bool IsSessionHelper(std::string_view name) {
    for (std::string_view helper : kSessionHelpers) {
        if (!helper.empty() && helper.back() == '*') {
            helper.remove_suffix(1);
            if (name.substr(0, helper.size()) == helper) return true;
        } else if (name == helper) {
            return true;
        }
    }
    return false;
}

std::vector<pid_t> ClientProcesses() {
    std::vector<pid_t> clients;
    std::string path = SocketPath();
    if (path.empty()) return clients;
    std::optional<Connections> c = Dump(path);
    if (!c || !c->listening || c->peers.empty()) return clients;
    for (pid_t pid : processes::UserProcesses()) {
        std::vector<unsigned long> held = processes::SocketsOf(pid);
        if (std::none_of(held.begin(), held.end(), [&](unsigned long s) { return c->peers.count(s) > 0; }))
            continue;
        std::optional<std::string> exe = processes::Executable(pid);
        if (exe && IsSessionHelper(FileName(*exe))) continue;
        clients.push_back(pid);
    }
    return clients;
}

}  // namespace zv::wayland
