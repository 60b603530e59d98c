// The temporary file lies beside the target under a fresh name made with
// CREATE_NEW; MoveFileExW puts it over the target once it is complete.
#include "platform/OutputFile.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <new>

#include "platform/windows/WidePath.h"

namespace kelto::platform {
namespace {

// The slash stays on the result so that a name can be appended directly: "out/a.bmp" gives "out/".
// A bare "a.bmp" gives an empty string, and the temporary name is then relative too.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return std::string();
    return path.substr(0, slash + 1);
}

// The process id separates running processes, the atomic counter separates calls and threads
// within one, and the tick count makes a clash with a leftover of an earlier process unlikely.
// Uniqueness is not promised here; CREATE_NEW in the caller settles it.
std::string TemporaryName(const std::string& folder, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    // With all four 32-bit numbers at full width the text takes 52 characters, so nothing is cut
    // off.
    char name[96];
    std::snprintf(name, sizeof name, ".kelto-%lu-%u-%lx-%u.tmp",
                  static_cast<unsigned long>(GetCurrentProcessId()), counter.fetch_add(1),
                  static_cast<unsigned long>(GetTickCount()), attempt);
    return folder + name;
}

void RemoveFile(const std::string& name) {
    const std::wstring wide = WidePath(name.c_str());
    if (!wide.empty()) DeleteFileW(wide.c_str());
}

}  // namespace

std::unique_ptr<OutputFile> OutputFile::CreateReplacing(const char* target) {
    if (target == nullptr || target[0] == 0) return nullptr;
    const std::string targetPath(target);
    const std::wstring wideTarget = WidePath(target);
    if (wideTarget.empty()) return nullptr;
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first comparison a target that
    // does not exist yet would pass for a directory and be refused.
    const DWORD attributes = GetFileAttributesW(wideTarget.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return nullptr;
    // Staying in the target's folder keeps the final move on one volume; MoveFileExW without
    // MOVEFILE_COPY_ALLOWED fails across volumes.
    const std::string folder = FolderOf(targetPath);

    for (unsigned attempt = 0; attempt < 64; ++attempt) {
        std::string temporary = TemporaryName(folder, attempt);
        const std::wstring wide = WidePath(temporary.c_str());
        if (wide.empty()) return nullptr;
        // Sharing allows an encoder that writes by name to open the file too.
        HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            // Only a name clash is worth another attempt; a missing folder or denied access would
            // fail the same way under any name.
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return nullptr;
        }
        // On success the descriptor owns the handle, and after _fdopen the stream owns the
        // descriptor. Each failure path therefore closes only the outermost owner, since closing
        // an inner one as well would close it twice.
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
        if (fd < 0) {
            CloseHandle(handle);
            DeleteFileW(wide.c_str());
            return nullptr;
        }
        std::FILE* file = _fdopen(fd, "w+b");
        if (file == nullptr) {
            _close(fd);
            DeleteFileW(wide.c_str());
            return nullptr;
        }
        // Out of memory here must not leave the file open or on disk.
        try {
            return std::unique_ptr<OutputFile>(new OutputFile(file, temporary, targetPath));
        } catch (const std::bad_alloc&) {
            std::fclose(file);
            DeleteFileW(wide.c_str());
            return nullptr;
        }
    }
    return nullptr;
}

// Without a successful Commit the temporary file is deleted and the target stays as it was.
// Closing comes first because Windows removes a file only when its last handle is gone.
OutputFile::~OutputFile() {
    if (file_ != nullptr) std::fclose(file_);
    if (!committed_) RemoveFile(temporary_);
}

// failed_ is sticky: after one short write all later calls refuse and Commit returns false, so a
// damaged file cannot replace the target. A size of zero succeeds without touching data.
bool OutputFile::Write(const void* data, size_t size) {
    if (failed_ || file_ == nullptr) return false;
    if (size != 0 && std::fwrite(data, 1, size, file_) != size) failed_ = true;
    return !failed_;
}

bool OutputFile::Seek(int64_t offset, int whence) {
    if (failed_ || file_ == nullptr) return false;
    if (_fseeki64(file_, offset, whence) != 0) failed_ = true;
    return !failed_;
}

int64_t OutputFile::Tell() {
    if (failed_ || file_ == nullptr) return -1;
    const int64_t at = _ftelli64(file_);
    if (at < 0) failed_ = true;
    return failed_ ? -1 : at;
}

int64_t OutputFile::Size() {
    // The length comes from the system, which does not see bytes still in the stream's buffer,
    // hence the flush first.
    if (failed_ || file_ == nullptr || std::fflush(file_) != 0) {
        failed_ = true;
        return -1;
    }
    const int64_t size = _filelengthi64(_fileno(file_));
    if (size < 0) failed_ = true;
    return failed_ ? -1 : size;
}

// A short count at the end of the file is no failure; ferror tells the two apart. The C library
// wants a flush or a reposition between writing and reading one stream, which Size or Seek
// provides.
size_t OutputFile::Read(void* data, size_t size) {
    if (failed_ || file_ == nullptr) return 0;
    const size_t n = std::fread(data, 1, size, file_);
    if (n < size && std::ferror(file_)) failed_ = true;
    return n;
}

bool OutputFile::Commit() {
    if (committed_ || failed_) return false;
    // After CloseForNamedWrite the file is already closed.
    if (file_ != nullptr) {
        bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
        // fclose stands on the left of && so that it runs even when the flush failed; the other
        // way round the stream would stay open.
        ok = (std::fclose(file_) == 0) && ok;
        file_ = nullptr;
        if (!ok) {
            failed_ = true;
            return false;
        }
    }
    const std::wstring from = WidePath(temporary_.c_str());
    const std::wstring to = WidePath(target_.c_str());
    if (!from.empty() && !to.empty() &&
        MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // The temporary name is gone after the move, and this flag keeps the destructor from
        // deleting by it.
        committed_ = true;
        return true;
    }
    failed_ = true;
    return false;
}

}  // namespace kelto::platform
