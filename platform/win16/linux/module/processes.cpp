// Processes as Windows 3.1 tasks: their handles, their executables and the
// terminal programs they run, all read from /proc.
#include "processes.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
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

// Parent -> the foreground process of a child's pseudo-terminal.
std::map<pid_t, pid_t> terminalOfParent;
bool tableRead = false;

struct Stat {
    pid_t ppid = 0;
    int ttyNumber = 0;
    pid_t foregroundGroup = 0;
};

// The fields of /proc/PID/stat after the command name, which may itself
// hold spaces and parentheses.
bool ReadStat(pid_t pid, Stat &out) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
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
    DIR *dir = opendir("/proc");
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
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 4, "Uid:") == 0) return static_cast<uid_t>(std::stoul(line.substr(4)));
    return static_cast<uid_t>(-1);
}

}  // namespace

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
    std::string link = "/proc/" + std::to_string(pid) + "/exe";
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
    terminalOfParent.clear();
    for (pid_t child : AllProcesses()) {
        Stat stat;
        if (!ReadStat(child, stat) || !IsPseudoTerminal(stat.ttyNumber) || stat.foregroundGroup <= 0)
            continue;
        terminalOfParent.emplace(stat.ppid, stat.foregroundGroup);  // the first child in pid order
    }
    tableRead = true;
}

pid_t TerminalForeground(pid_t pid) {
    if (pid <= 0) return 0;
    if (!tableRead) RefreshProcessTable();
    auto it = terminalOfParent.find(pid);
    return it == terminalOfParent.end() ? 0 : it->second;
}

std::optional<std::string> ModulePath(pid_t pid) {
    std::optional<std::string> exe = Executable(pid);
    if (!exe) return std::nullopt;
    std::optional<std::string> dos = drives::PathToDosName(*exe);
    if (!dos) return std::nullopt;
    for (char &c : *dos) c = static_cast<char>(core::cp1252::Upper(static_cast<unsigned char>(c)));
    return dos;
}

}  // namespace zv::processes
