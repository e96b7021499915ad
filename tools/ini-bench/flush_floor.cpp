// ini-flush-floor (Linux): the floor under an INI write, for scripts/bench.sh.
// Replaces a file of the same text as ini-bench's two layouts the way a
// crash-safe write must at the least: the new text into a file beside it,
// flushed, renamed over the old one, and the folder flushed; nothing else
// (no parse, no check of the old file). Run in ini-bench's folder, so that
// both flush to the same file system.
//   ini-flush-floor [--writes=N]   (default 500)
// prints a line a layout, in ini-bench's form:
//   ini<TAB>write floor<TAB>100x100|1x10000<TAB>calls_per_second<TAB>median_us<TAB>mean_us
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

struct Layout {
    const char *name, *file;
    int sections, keysPerSection;
};

// The text ini-bench writes for a layout.
std::string Text(const Layout &layout) {
    std::string text;
    char line[96];
    for (int s = 0; s < layout.sections; ++s) {
        snprintf(line, sizeof line, "[Section%d]\r\n", s);
        text += line;
        for (int k = 0; k < layout.keysPerSection; ++k) {
            int n = s * layout.keysPerSection + k;
            snprintf(line, sizeof line, "Key%d=Value number %d\r\n", n, n);
            text += line;
        }
    }
    return text;
}

bool Replace(const char *file, const std::string &text) {
    std::string temp = std::string(file) + ".new";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size()) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), file) != 0) {
        unlink(temp.c_str());
        return false;
    }
    int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    ok = fsync(folder) == 0;
    return close(folder) == 0 && ok;
}

}  // namespace

int main(int argc, char **argv) {
    int writes = 500;
    for (int i = 1; i < argc; ++i) {
        if (strncmp(argv[i], "--writes=", 9) == 0 && atoi(argv[i] + 9) > 0) {
            writes = atoi(argv[i] + 9);
        } else {
            fprintf(stderr, "ini-flush-floor: unknown argument: %s\nusage: ini-flush-floor [--writes=N]\n",
                    argv[i]);
            return 2;
        }
    }
    const Layout layouts[] = {{"100x100", "floor-100x100.ini", 100, 100},
                              {"1x10000", "floor-1x10000.ini", 1, 10000}};
    for (const Layout &layout : layouts) {
        std::string text = Text(layout);
        std::vector<double> times;
        bool ok = true;
        for (int i = 0; i < writes && ok; ++i) {
            auto start = std::chrono::steady_clock::now();
            ok = Replace(layout.file, text);
            times.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        unlink(layout.file);
        if (!ok) {
            perror("ini-flush-floor");
            return 1;
        }
        double sum = 0;
        for (double t : times) sum += t;
        std::sort(times.begin(), times.end());
        double median = times[times.size() / 2];
        printf("ini\twrite floor\t%s\t%.0f\t%.3f\t%.3f\n", layout.name, 1e6 / median, median,
               sum / times.size());
    }
    return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1;
}
