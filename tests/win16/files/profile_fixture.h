// The fixture of the private-profile suites: C: is a private folder, the
// Windows directory lies inside it, and the working directory is its root.
#pragma once

#include "scratch_folder.h"
#include "win16/profile.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace zvtest::profiles {

namespace fs = std::filesystem;

inline std::string Slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void Spit(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Runs fn in a child process, as an unprivileged user when we are root, and
// gives its exit status.
inline int InChild(const std::function<int()> &fn, bool unprivileged = false) {
    pid_t pid = fork();
    if (pid == 0) {
        if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
        _exit(fn());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Profiles : public ::testing::Test {
protected:
    void SetUp() override {
        root = scratch.Root();
        scratch.MakeFolders({"Sub"});
        scratch.MapDrives("C=" + root);
        scratch.SetWindowsFolder(root + "/windows");
        ASSERT_TRUE(scratch.Enter());
    }
    std::string Read(const char *section, const char *key, const char *def, const char *file, int size = 256,
                     int *returned = nullptr) {
        std::string buf(size + 8, '\x7f');
        int n = GetPrivateProfileString(section, key, def, buf.data(), size, file);
        if (returned) *returned = n;
        EXPECT_EQ(buf.substr(size), std::string(8, '\x7f')) << "written past the buffer";
        return buf.substr(0, std::max(size, 0));
    }
    std::string Value(const char *section, const char *key, const char *def, const char *file) {
        return Read(section, key, def, file).c_str();
    }
    // Every name in the folder, so that a stray temporary file shows.
    std::vector<std::string> Listing(const std::string &folder) {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    zvtest::ScratchFolder scratch{"zvprof"};
    std::string root;
};

}  // namespace zvtest::profiles
