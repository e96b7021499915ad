// An output file that is never seen half-written: it is written to a
// temporary file beside its path and renamed onto the path only when the
// whole of it has reached the disk, so a failed write leaves whatever file
// was at the path before.
#pragma once
#include <cerrno>
#include <cstdio>
#include <string>

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    ~OutputFile() { Discard(); }

    // Makes the temporary file for `path`; false, with the reason in
    // `error`, when the folder cannot take it or the path cannot be
    // replaced (a folder, or a file that is not writable).
    bool Open(const char *path, std::string *error);
    std::FILE *stream() const { return file_; }
    // A write to the stream failed, for `error` (an errno value): the first
    // reason is the one Finish gives.
    void NoteFailure(int error) {
        if (!failure_) failure_ = error ? error : EIO;
    }

    // Writes out and closes the temporary file; false, with the reason, when
    // any of it failed to reach the disk (the file is then removed).
    bool Finish(std::string *error);
    // Puts the finished file in place of the path; false, with the reason.
    bool Commit(std::string *error);
    // Removes the temporary file, if it is still there.
    void Discard();

private:
    std::string path_, temp_;
    std::FILE *file_ = nullptr;
    int failure_ = 0;
};

// True when the two paths name the same file (or would, once made).
bool SamePath(const char *a, const char *b);
