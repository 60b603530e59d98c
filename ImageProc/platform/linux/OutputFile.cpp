/*
 * Builds the new content of a file under a temporary name in the target's own folder and renames
 * it over the target only in Commit, so an existing target keeps its old content until the new one
 * is complete. The calls in between work on one stdio stream and share failed_, which stays set
 * after the first error and makes Commit refuse. An object destroyed without a successful Commit
 * deletes its temporary file.
 */
#include "platform/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>

namespace kelto::platform {
namespace {

// "a.png" gives ".", "/a.png" gives "/" and "/x/a.png" gives "/x". The temporary file goes there
// because rename cannot move a file between file systems.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A name that no other writer is likely to pick; O_EXCL settles the rest.
std::string TemporaryName(const std::string& folder, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char name[96];
    std::snprintf(name, sizeof name, "/.kelto-%ld-%u-%lx-%u.tmp", static_cast<long>(getpid()),
                  counter.fetch_add(1), static_cast<unsigned long>(now.tv_nsec), attempt);
    return folder + name;
}

}  // namespace

std::unique_ptr<OutputFile> OutputFile::CreateReplacing(const char* target) {
    if (target == nullptr || target[0] == 0) return nullptr;
    const std::string targetPath(target);
    const std::string folder = FolderOf(targetPath);
    struct stat existing {};
    const bool targetExists = stat(target, &existing) == 0;
    // The rename would put a plain file in place of a device or pipe, so such targets are refused.
    if (targetExists && !S_ISREG(existing.st_mode)) return nullptr;

    for (unsigned attempt = 0; attempt < 64; ++attempt) {
        std::string temporary = TemporaryName(folder, attempt);
        // 0666 lets the process umask decide, as creating the file directly would.
        const int fd = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            // A taken name is worth another try, as the counter changes it; other errors, such as
            // a missing folder, would only repeat.
            if (errno == EEXIST) continue;
            return nullptr;
        }
        // Replacing a file keeps the permissions it had.
        if (targetExists) (void)fchmod(fd, existing.st_mode & 07777);
        std::FILE* file = fdopen(fd, "w+b");
        if (file == nullptr) {
            close(fd);
            unlink(temporary.c_str());
            return nullptr;
        }
        // Out of memory here must not leave the file open or on disk.
        try {
            return std::unique_ptr<OutputFile>(new OutputFile(file, temporary, targetPath));
        } catch (const std::bad_alloc&) {
            std::fclose(file);
            unlink(temporary.c_str());
            return nullptr;
        }
    }
    return nullptr;
}

OutputFile::~OutputFile() {
    if (file_ != nullptr) std::fclose(file_);
    if (!committed_) unlink(temporary_.c_str());
}

bool OutputFile::Write(const void* data, size_t size) {
    if (failed_) return false;
    if (size != 0 && std::fwrite(data, 1, size, file_) != size) failed_ = true;
    return !failed_;
}

bool OutputFile::Seek(int64_t offset, int whence) {
    if (failed_) return false;
    if (fseeko(file_, static_cast<off_t>(offset), whence) != 0) failed_ = true;
    return !failed_;
}

int64_t OutputFile::Tell() {
    if (failed_) return -1;
    const off_t at = ftello(file_);
    if (at < 0) failed_ = true;
    return failed_ ? -1 : static_cast<int64_t>(at);
}

int64_t OutputFile::Size() {
    // fstat sees only what has reached the descriptor, so bytes still in the stdio buffer must be
    // flushed first.
    if (failed_ || std::fflush(file_) != 0) {
        failed_ = true;
        return -1;
    }
    struct stat st {};
    if (fstat(fileno(file_), &st) != 0) {
        failed_ = true;
        return -1;
    }
    return static_cast<int64_t>(st.st_size);
}

size_t OutputFile::Read(void* data, size_t size) {
    if (failed_) return 0;
    const size_t n = std::fread(data, 1, size, file_);
    // A short count at the end of the file is no failure; only a stream error is.
    if (n < size && std::ferror(file_)) failed_ = true;
    return n;
}

bool OutputFile::Commit() {
    if (committed_ || file_ == nullptr) return false;
    bool ok = !failed_ && std::fflush(file_) == 0 && !std::ferror(file_);
    // fclose stands before ok so that it runs even after an earlier failure, and its own error
    // counts too. Clearing file_ keeps the destructor from closing it again.
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    if (ok && std::rename(temporary_.c_str(), target_.c_str()) == 0) {
        committed_ = true;
        return true;
    }
    failed_ = true;
    return false;
}

}  // namespace kelto::platform
