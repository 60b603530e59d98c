#include "AtomicOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>

#include "ToolError.h"

namespace imageproc {
namespace {

std::string RandomSuffix() {
    static std::mutex mutex;
    static std::mt19937 generator{std::random_device{}()};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::uniform_int_distribution<int> pick(0, 35);
    std::lock_guard<std::mutex> lock(mutex);
    std::string s;
    for (int i = 0; i < 8; ++i) s.push_back(digits[pick(generator)]);
    return s;
}

std::string FolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

}  // namespace

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

TemporaryFile::TemporaryFile(const std::string& folder, const std::string& stem,
                             const std::string& extension, const std::string& about) {
    int lastError = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // The extension stays last so that nothing mistakes the temporary file
        // for another format; the leading dot keeps it out of plain listings.
        const std::string candidate =
            (std::filesystem::path(folder) / ("." + stem + "." + RandomSuffix() + ".tmp" + extension))
                .string();
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            path_ = candidate;
            RegisterTemporaryFile(path_);
            return;
        }
        lastError = errno;
        if (lastError != EEXIST) break;
    }
    throw ToolError(about + ": cannot write into folder '" + folder + "': " +
                    std::strerror(lastError));
}

TemporaryFile::~TemporaryFile() {
    if (path_.empty()) return;
    unlink(path_.c_str());
    ForgetTemporaryFile(path_);
}

void TemporaryFile::Release() {
    ForgetTemporaryFile(path_);
    path_.clear();
}

AtomicOutput::AtomicOutput(std::string finalPath)
    : finalPath_(std::move(finalPath)),
      temporary_(FolderOf(finalPath_), std::filesystem::path(finalPath_).filename().string(),
                 std::filesystem::path(finalPath_).extension().string(), finalPath_) {}

void AtomicOutput::Commit() {
    if (std::rename(temporary_.Path().c_str(), finalPath_.c_str()) != 0) {
        const int error = errno;
        throw ToolError(finalPath_ + ": cannot replace the file: " + std::strerror(error));
    }
    temporary_.Release();
}

}  // namespace imageproc
