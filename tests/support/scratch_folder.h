// A scratch folder for one test: a fresh folder under /tmp that the test may
// map drives onto and work in, removed with everything in it at the end.
//
//   class MySuite : public ::testing::Test {
//   protected:
//       zvtest::ScratchFolder scratch{"zvmine"};   // /tmp/zvmineXXXXXX
//   };
//   TEST_F(MySuite, Case) {
//       scratch.MakeFolders({"c/WORK", "d"});
//       scratch.MapDrives("C=" + scratch.Path("c") + ";D=" + scratch.Path("d"));
//       scratch.SetWindowsFolder(scratch.Path("windows"));
//       scratch.Enter("c/WORK");
//       ...
//   }
//
// The folder is made when the object is; Root() is its canonical path and
// is readable by other users (so that a test's unprivileged child reaches
// it). The object keeps the working directory and the variables the layer
// reads (ZVEXT_DRIVES, ZVEXT_WINDIR) as they were when it was made and puts
// them back when it goes, whatever the test changed them to in between, and
// removes the folder even where the test took away permissions in it.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

namespace zvtest {

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string &prefix = "zvscratch") {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) savedCwd_ = cwd;
        for (Saved &v : saved_) {
            const char *value = getenv(v.name);
            if (value) v.value = value;
        }
        std::string pattern = "/tmp/" + prefix + "XXXXXX";
        if (!mkdtemp(pattern.data())) {
            ADD_FAILURE() << "cannot make " << pattern;
            return;
        }
        root_ = std::filesystem::canonical(pattern).string();
        chmod(root_.c_str(), 0755);
    }

    ~ScratchFolder() {
        if (!savedCwd_.empty() && chdir(savedCwd_.c_str()) != 0)
            ADD_FAILURE() << "cannot return to " << savedCwd_;
        for (const Saved &v : saved_) Set(v.name, v.value);
        if (root_.empty()) return;
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(root_, error);
             it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            if (it->is_directory(error) && !it->is_symlink(error))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, error);
        std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(root_, error);
    }

    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    // The folder's canonical path, and a path inside it.
    const std::string &Root() const { return root_; }
    std::string Path(const std::string &relative) const { return root_ + "/" + relative; }

    // Makes folders (and their parents) inside the scratch folder.
    void MakeFolders(std::initializer_list<std::string> relatives) const {
        for (const std::string &r : relatives) std::filesystem::create_directories(Path(r));
    }

    // Sets the drive map (ZVEXT_DRIVES), e.g. "C=" + Root(); nullopt unsets it.
    void MapDrives(const std::optional<std::string> &map) const { Set("ZVEXT_DRIVES", map); }

    // Sets the Windows directory (ZVEXT_WINDIR); nullopt unsets it.
    void SetWindowsFolder(const std::optional<std::string> &path) const { Set("ZVEXT_WINDIR", path); }

    // Makes a folder inside the scratch folder the working directory; false
    // when it cannot.
    bool Enter(const std::string &relative = "") const {
        return chdir((relative.empty() ? root_ : Path(relative)).c_str()) == 0;
    }

private:
    struct Saved {
        const char *name;
        std::optional<std::string> value;
    };

    static void Set(const char *name, const std::optional<std::string> &value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    std::string root_, savedCwd_;
    Saved saved_[2] = {{"ZVEXT_DRIVES", std::nullopt}, {"ZVEXT_WINDIR", std::nullopt}};
};

}  // namespace zvtest
