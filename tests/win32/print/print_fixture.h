// The print suite's surroundings: one scratch folder for the whole run, in
// which the tests write their files, and a run in which no CUPS server
// answers, whatever the machine has, and no profile file is read.
#pragma once

#include <string>

namespace printtest {

// The scratch folder's path.
const std::string &TempDir();
// Writes the text to NAME in the scratch folder; its path.
std::string WriteFile(const std::string &name, const std::string &text);
// The whole file, empty when it cannot be read.
std::string ReadFile(const std::string &path);

}  // namespace printtest
