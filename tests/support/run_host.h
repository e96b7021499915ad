// Runs zvhost with the library built beside it, as a separate process, and
// gives its exit status and what it printed.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct HostRun {
    int status = -1;
    std::string out, err;
};

// zvhost --library <the library> ARGS, in cwd when one is given and with
// these environment variables set.
HostRun RunHost(std::vector<std::string> args, const std::string &cwd = "",
                const std::vector<std::pair<std::string, std::string>> &env = {});

// A script run in a given working directory and with given drive settings.
HostRun RunScript(const std::string &script, const std::string &cwd, const std::string &drives,
                  const std::string &windir);
