// A file being written in place of another: the bytes go to a new temporary
// file in the target's folder, which replaces the target only when every byte
// was written and the file closed without error. Until then, and whenever
// anything fails, the target stays as it was and the temporary is removed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace kelto::platform {

class OutputFile {
public:
    // Null when no temporary file can be made beside target.
    static std::unique_ptr<OutputFile> CreateReplacing(const char* target);
    // Without a successful Commit, removes the temporary file.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Each returns false (and the file stays failed) once anything went wrong.
    bool Write(const void* data, size_t size);
    bool Seek(int64_t offset, int whence);
    int64_t Tell();
    int64_t Size();
    // Reads back what was written (some encoders revisit their output).
    size_t Read(void* data, size_t size);
    bool Failed() const { return failed_; }

    // For platform encoders that write a file by its name: closes the
    // temporary file and gives its name (as UTF-8); only Commit or the
    // destructor may follow, and Commit then moves what was written there.
    const std::string& CloseForNamedWrite() {
        if (file_ != nullptr && std::fclose(file_) != 0) failed_ = true;
        file_ = nullptr;
        return temporary_;
    }

    // Flushes and closes the file and moves it over the target.
    bool Commit();

private:
    OutputFile(std::FILE* file, std::string temporary, std::string target)
        : file_(file), temporary_(std::move(temporary)), target_(std::move(target)) {}
    std::FILE* file_;
    std::string temporary_;
    std::string target_;
    bool failed_ = false;
    bool committed_ = false;
};

}  // namespace kelto::platform
