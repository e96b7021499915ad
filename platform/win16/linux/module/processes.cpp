// Processes as Windows 3.1 tasks: their handles, their executables and the
// terminal programs they run, all read from /proc.
#include "processes.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "core/cp1252.h"
#include "files/dospath.h"

namespace zv::processes {
namespace {

// Handles above the layer's instances of loaded modules and below the
// pseudo-windows' range.
constexpr WORD kFirstHandle = 0x4000;
constexpr WORD kLastHandle = 0x7FFF;

std::map<pid_t, WORD> handles;
std::map<WORD, pid_t> pids;
WORD nextHandle = kFirstHandle;

std::string processFolder = "/proc";

std::string ProcessFile(pid_t pid, const char *name) {
    return processFolder + "/" + std::to_string(pid) + "/" + name;
}

// From the latest refresh: each pseudo-terminal's foreground process group,
// by terminal number, and for each parent the terminal of its first child on
// one; the module paths found since.
std::map<int, pid_t> foregroundOfTerminal;
std::map<pid_t, int> terminalOfParent;
std::map<pid_t, std::optional<std::string>> modulePaths;
std::map<pid_t, pid_t> foregroundOfHolder;
bool tableRead = false;

struct Stat {
    pid_t ppid = 0;
    int ttyNumber = 0;
    pid_t foregroundGroup = 0;
};

// The fields of /proc/PID/stat after the command name, which may itself
// hold spaces and parentheses.
bool ReadStat(pid_t pid, Stat &out) {
    std::ifstream in(ProcessFile(pid, "stat"));
    std::string line;
    if (!std::getline(in, line)) return false;
    size_t close = line.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream fields(line.substr(close + 1));
    std::string state;
    long pgrp = 0, session = 0;
    fields >> state >> out.ppid >> pgrp >> session >> out.ttyNumber >> out.foregroundGroup;
    return static_cast<bool>(fields);
}

bool IsPseudoTerminal(int ttyNumber) {
    int major = (ttyNumber >> 8) & 0xFFF;
    return major >= 136 && major <= 143;  // Unix98 pseudo-terminal followers
}

std::vector<pid_t> AllProcesses() {
    std::vector<pid_t> all;
    DIR *dir = opendir(processFolder.c_str());
    if (!dir) return all;
    while (dirent *entry = readdir(dir)) {
        char *end = nullptr;
        long pid = strtol(entry->d_name, &end, 10);
        if (end && *end == '\0' && pid > 0) all.push_back(static_cast<pid_t>(pid));
    }
    closedir(dir);
    std::sort(all.begin(), all.end());
    return all;
}

uid_t RealUser(pid_t pid) {
    std::ifstream in(ProcessFile(pid, "status"));
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 4, "Uid:") == 0) return static_cast<uid_t>(std::stoul(line.substr(4)));
    return static_cast<uid_t>(-1);
}

}  // namespace

void UseProcessFolder(const std::string &folder) {
    processFolder = folder;
    tableRead = false;
}

WORD HandleOfProcess(pid_t pid) {
    if (pid <= 0) return 0;
    auto it = handles.find(pid);
    if (it != handles.end()) return it->second;
    // When every handle is given out, the oldest ones are handed out again.
    WORD handle = nextHandle;
    nextHandle = nextHandle == kLastHandle ? kFirstHandle : static_cast<WORD>(nextHandle + 1);
    auto old = pids.find(handle);
    if (old != pids.end()) handles.erase(old->second);
    handles[pid] = handle;
    pids[handle] = pid;
    return handle;
}

pid_t ProcessOfHandle(WORD handle) {
    auto it = pids.find(handle);
    return it == pids.end() ? 0 : it->second;
}

std::vector<pid_t> UserProcesses() {
    std::vector<pid_t> mine;
    uid_t me = getuid();
    for (pid_t pid : AllProcesses())
        if (RealUser(pid) == me) mine.push_back(pid);
    return mine;
}

std::optional<std::string> Executable(pid_t pid) {
    std::string link = ProcessFile(pid, "exe");
    std::string path(256, '\0');
    for (;;) {
        ssize_t n = readlink(link.c_str(), &path[0], path.size());
        if (n <= 0) return std::nullopt;
        if (static_cast<size_t>(n) < path.size()) {
            path.resize(static_cast<size_t>(n));
            // A replaced executable reads "PATH (deleted)"; the path still names the program.
            const std::string deleted = " (deleted)";
            if (path.size() > deleted.size() &&
                path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
                path.resize(path.size() - deleted.size());
            return path;
        }
        path.resize(path.size() * 2);
    }
}

void RefreshProcessTable() {
    foregroundOfTerminal.clear();
    terminalOfParent.clear();
    modulePaths.clear();
    foregroundOfHolder.clear();
    for (pid_t child : AllProcesses()) {
        Stat stat;
        if (!ReadStat(child, stat) || !IsPseudoTerminal(stat.ttyNumber) || stat.foregroundGroup <= 0)
            continue;
        foregroundOfTerminal.emplace(stat.ttyNumber, stat.foregroundGroup);
        terminalOfParent.emplace(stat.ppid, stat.ttyNumber);  // the first child in pid order
    }
    tableRead = true;
}

namespace {

// The pseudo-terminals whose master side the process holds open (a terminal
// emulator's): each /dev/ptmx descriptor's terminal, from its fdinfo. -1 for
// one whose number the system does not tell.
// Calls visit(descriptor name, link target) for each open descriptor of the
// process whose target the system tells (targets longer than 63 bytes are
// neither terminals nor sockets and are skipped).
template <typename Visit>
void EachDescriptor(pid_t pid, Visit visit) {
    std::string fds = ProcessFile(pid, "fd");
    DIR *dir = opendir(fds.c_str());
    if (!dir) return;
    while (dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        char target[64];
        ssize_t n = readlink((fds + "/" + entry->d_name).c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        target[n] = '\0';
        visit(entry->d_name, target);
    }
    closedir(dir);
}

std::vector<int> HeldTerminals(pid_t pid) {
    std::vector<int> held;
    EachDescriptor(pid, [&](const char *name, const char *target) {
        if (std::strcmp(target, "/dev/ptmx") != 0 && std::strcmp(target, "/dev/pts/ptmx") != 0) return;
        int terminal = -1;
        std::ifstream info(ProcessFile(pid, "fdinfo") + "/" + name);
        std::string line;
        while (std::getline(info, line))
            if (line.compare(0, 10, "tty-index:") == 0) {
                int index = std::atoi(line.c_str() + 10);
                // Unix98 followers: major 136 on, 256 minors a major.
                terminal = ((136 + index / 256) << 8) | (index % 256);
            }
        held.push_back(terminal);
    });
    return held;
}

}  // namespace

std::vector<unsigned long> SocketsOf(pid_t pid) {
    std::vector<unsigned long> sockets;
    EachDescriptor(pid, [&](const char *, const char *target) {
        unsigned long inode = 0;
        if (std::sscanf(target, "socket:[%lu]", &inode) == 1) sockets.push_back(inode);
    });
    return sockets;
}

namespace {

pid_t FindTerminalForeground(pid_t pid) {
    // An emulator's shell is its child on the terminal; a process with no
    // child on one holds no terminal worth a look at its descriptors.
    auto child = terminalOfParent.find(pid);
    if (child == terminalOfParent.end()) return 0;
    std::vector<int> held = HeldTerminals(pid);
    if (held.empty()) return 0;
    for (int terminal : held) {
        auto it = foregroundOfTerminal.find(terminal);
        if (it != foregroundOfTerminal.end()) return it->second;
    }
    // Where fdinfo names no terminal: the terminal of the child.
    auto it = foregroundOfTerminal.find(child->second);
    return it == foregroundOfTerminal.end() ? 0 : it->second;
}

}  // namespace

pid_t TerminalForeground(pid_t pid) {
    if (pid <= 0) return 0;
    if (!tableRead) RefreshProcessTable();
    auto it = foregroundOfHolder.find(pid);
    if (it == foregroundOfHolder.end())
        it = foregroundOfHolder.emplace(pid, FindTerminalForeground(pid)).first;
    return it->second;
}

namespace {

std::optional<std::string> FindModulePath(pid_t pid) {
    std::optional<std::string> exe = Executable(pid);
    if (!exe) return std::nullopt;
    std::string name = drives::ProgramFileName(*exe);
    for (char &c : name) c = static_cast<char>(core::cp1252::Upper(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

std::optional<std::string> ModulePath(pid_t pid) {
    if (!tableRead) RefreshProcessTable();
    auto it = modulePaths.find(pid);
    if (it == modulePaths.end()) it = modulePaths.emplace(pid, FindModulePath(pid)).first;
    return it->second;
}

}  // namespace zv::processes
