// The 16-bit task and instance handles that stand for the processes behind
// windows, kept for the life of the process (a handle is used within one
// call of the library).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "win16/handles.h"

namespace zv::processes {

// The handle of a process, which serves as its task and its instance; 0
// for pid 0.
WORD HandleOfProcess(pid_t pid);
// The process of a handle; 0 when the handle is none of these.
pid_t ProcessOfHandle(WORD handle);

// The folder read as the process table, "/proc" unless told otherwise: a
// test serves a fixture of its own there (folders named by pid holding
// "stat", "status", an "exe" link, "fd" and "fdinfo"), so that a walk reads a few known
// processes instead of the machine's.
void UseProcessFolder(const std::string &folder);

// The processes of the user (same real user id), in pid order.
std::vector<pid_t> UserProcesses();

// The inodes of the sockets a process holds open (its descriptors that
// lead to "socket:[N]"); empty when they cannot be read, as for another
// user's process.
std::vector<unsigned long> SocketsOf(pid_t pid);

// The executable of a process as a Linux path; nothing when unreadable.
std::optional<std::string> Executable(pid_t pid);

// Reads the table of processes (parents and terminals) that
// TerminalForeground consults, and forgets the answers kept since the last
// one; a walk over the windows reads it once, so each process is read once
// a walk.
void RefreshProcessTable();

// For a process that holds a pseudo-terminal's master side open (a terminal
// emulator, with its shell as a child on it), that terminal's foreground
// process (its process group's leader); 0 otherwise, also for a program that
// merely has a child on a terminal. Kept until the next refresh (read now when there is none).
pid_t TerminalForeground(pid_t pid);

// A process's executable as an upper-case DOS-form path, as Windows 3.1
// names modules, or its file's last component alone where it has no DOS
// name (on no mapped drive); nothing when it is unknown. Kept until the
// next refresh.
std::optional<std::string> ModulePath(pid_t pid);

}  // namespace zv::processes
