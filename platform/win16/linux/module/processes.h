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

// The processes of the user (same real user id), in pid order.
std::vector<pid_t> UserProcesses();

// The executable of a process as a Linux path; nothing when unreadable.
std::optional<std::string> Executable(pid_t pid);

// Reads the table of processes (parents and terminals) that
// TerminalForeground consults; a walk over the windows reads it once.
void RefreshProcessTable();

// For a process with a child on a pseudo-terminal, that terminal's
// foreground process (its process group's leader); 0 otherwise. From the
// table the latest refresh read (read now when there is none).
pid_t TerminalForeground(pid_t pid);

// A process's executable as an upper-case DOS-form path, as Windows 3.1
// names modules; nothing when it is unknown or on no mapped drive.
std::optional<std::string> ModulePath(pid_t pid);

}  // namespace zv::processes
