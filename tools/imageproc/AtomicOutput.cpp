/*
 * Gives output a temporary name until it is complete. A TemporaryFile creates and registers the
 * file, and its destructor removes it unless Release was called. AtomicOutput places that file
 * beside the final path, and Commit renames it there and then releases it.
 */
#include "AtomicOutput.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <system_error>

#include "System.h"
#include "ToolError.h"

namespace imageproc {
namespace {

std::string RandomSuffix() {
    // The generator is shared by all threads and changes with each draw, so drawing happens under
    // the lock.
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
    const std::string folder = std::filesystem::u8path(path).parent_path().u8string();
    // A bare name such as "out.png" has no parent, which means the current folder.
    return folder.empty() ? "." : folder;
}

}  // namespace

TemporaryFile::TemporaryFile(const std::string& folder, const std::string& stem,
                             const std::string& extension, const std::string& about) {
    int lastError = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // The extension stays last so that nothing mistakes the temporary file
        // for another format; the leading dot keeps it out of plain listings.
        const std::string candidate =
            (std::filesystem::u8path(folder) /
             std::filesystem::u8path("." + stem + "." + RandomSuffix() + ".tmp" + extension))
                .u8string();
        lastError = CreateNewFile(candidate);
        if (lastError == 0) {
            path_ = candidate;
            RegisterTemporaryFile(path_);
            return;
        }
        // Only a name already taken is worth another suffix; other errors would repeat, so they
        // end the loop at once.
        if (lastError != EEXIST) break;
    }
    throw ToolError(about + ": cannot write into folder '" + folder + "': " +
                    std::strerror(lastError));
}

TemporaryFile::~TemporaryFile() {
    if (path_.empty()) return;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove(std::filesystem::u8path(path_), ec);
    ForgetTemporaryFile(path_);
}

void TemporaryFile::Release() {
    ForgetTemporaryFile(path_);
    path_.clear();
}

// finalPath_ is declared first and so is set before temporary_ reads it. For "out/a.png" the
// temporary name looks like "out/.a.png.k3x9q0ab.tmp.png".
AtomicOutput::AtomicOutput(std::string finalPath)
    : finalPath_(std::move(finalPath)),
      temporary_(FolderOf(finalPath_), std::filesystem::u8path(finalPath_).filename().u8string(),
                 std::filesystem::u8path(finalPath_).extension().u8string(), finalPath_) {}

void AtomicOutput::Commit() {
    // Over an existing file too, in one step, on every target.
    std::error_code ec;
    std::filesystem::rename(std::filesystem::u8path(temporary_.Path()),
                            std::filesystem::u8path(finalPath_), ec);
    // Throwing before Release leaves the temporary file owned, so the destructor still removes it.
    if (ec) throw ToolError(finalPath_ + ": cannot replace the file: " + ec.message());
    temporary_.Release();
}

}  // namespace imageproc
