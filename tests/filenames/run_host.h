// Runs a script through zvhost with the library, in a given working
// directory and with given drive settings, and gives what it printed.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

// Writes the script to a file, runs the host in a child process and collects its standard output
// through a pipe. The status stays -1 if the pipe fails or the child does not exit normally; 126
// means the folder change failed and 127 that the host could not be started.
struct HostRun {
    int status = -1;
    std::string out;
};

inline HostRun RunScript(const std::string &script, const std::string &cwd, const std::string &drives,
                         const std::string &windir) {
    std::string path = cwd + "/.script.zv";
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the fork.
    std::ofstream(path, std::ios::binary) << script;
    int out[2];
    HostRun run;
    if (pipe(out) != 0) return run;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        if (chdir(cwd.c_str()) != 0) _exit(126);
        setenv("ZVEXT_DRIVES", drives.c_str(), 1);
        setenv("ZVEXT_WINDIR", windir.c_str(), 1);
        std::vector<std::string> args = {ZVHOST, "--library", ZVEXT_SO, path};
        std::vector<char *> argv;
        for (std::string &a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // While the parent held this end open, read would never report the end.
    close(out[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) run.out.append(buf, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    unlink(path.c_str());
    return run;
}
