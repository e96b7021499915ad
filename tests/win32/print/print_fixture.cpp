#include "print_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "scratch_folder.h"

namespace printtest {

namespace {

std::unique_ptr<zvtest::ScratchFolder> scratch;

class Environment : public ::testing::Environment {
    void SetUp() override {
        scratch = std::make_unique<zvtest::ScratchFolder>("sp-print-test-");
        setenv("CUPS_SERVER", "127.0.0.1:1", 1);
        unsetenv("LPDEST");
        unsetenv("PRINTER");
        unsetenv("SIZEPROBE_EVENT_LOG");
        setenv("SIZEPROBE_WIN_INI", "", 1);
    }
    void TearDown() override { scratch.reset(); }
};
const auto *environment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

const std::string &TempDir() { return scratch->Root(); }

std::string WriteFile(const std::string &name, const std::string &text) {
    std::string path = TempDir() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace printtest
