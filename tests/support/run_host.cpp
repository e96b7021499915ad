#include "run_host.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

std::string ReadAll(int fd) {
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
    return s;
}

}  // namespace

HostRun RunHost(std::vector<std::string> args, const std::string &cwd,
                const std::vector<std::pair<std::string, std::string>> &env) {
    args.insert(args.begin(), {ZVHOST, "--library", ZVEXT_SO});
    HostRun run;
    // stdout through a pipe, stderr into a file, so neither can block the other.
    char errPath[] = "/tmp/zvhost_err_XXXXXX";
    int err = mkstemp(errPath);
    if (err < 0) return run;
    int out[2];
    if (pipe(out) != 0) {
        close(err);
        unlink(errPath);
        return run;
    }
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err, 2);
        close(out[0]);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        for (const auto &[name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char *> argv;
        for (std::string &a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    run.out = ReadAll(out[0]);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    lseek(err, 0, SEEK_SET);
    run.err = ReadAll(err);
    close(err);
    unlink(errPath);
    return run;
}

HostRun RunScript(const std::string &script, const std::string &cwd, const std::string &drives,
                  const std::string &windir) {
    std::string path = cwd + "/.script.zv";
    std::ofstream(path, std::ios::binary) << script;
    HostRun run = RunHost({path}, cwd, {{"ZVEXT_DRIVES", drives}, {"ZVEXT_WINDIR", windir}});
    unlink(path.c_str());
    return run;
}
