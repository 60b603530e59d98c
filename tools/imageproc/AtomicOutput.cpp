#include "AtomicOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "ToolError.h"

namespace imageproc {
namespace {

// The temporary file being written, for the signal handler: an interrupted
// run must not leave it behind. Only a fixed buffer is safe to read there.
char g_pendingPath[4096];
std::atomic<bool> g_pendingSet{false};

extern "C" void RemovePendingAndReraise(int signal) {
    if (g_pendingSet.load()) unlink(g_pendingPath);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void InstallHandlersOnce() {
    static const bool installed = [] {
        for (int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, RemovePendingAndReraise);
        return true;
    }();
    (void)installed;
}

std::string RandomSuffix() {
    static std::mt19937 generator{std::random_device{}()};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::uniform_int_distribution<int> pick(0, 35);
    std::string s;
    for (int i = 0; i < 8; ++i) s.push_back(digits[pick(generator)]);
    return s;
}

}  // namespace

AtomicOutput::AtomicOutput(std::string finalPath) : finalPath_(std::move(finalPath)) {
    namespace fs = std::filesystem;
    const fs::path target(finalPath_);
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    const std::string name = target.filename().string();
    int lastError = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // The extension stays last so that nothing mistakes the temporary file
        // for another format; the leading dot keeps it out of plain listings.
        const fs::path candidate =
            folder / ("." + name + "." + RandomSuffix() + ".tmp" + target.extension().string());
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            temporaryPath_ = candidate.string();
            if (temporaryPath_.size() < sizeof g_pendingPath) {
                InstallHandlersOnce();
                std::memcpy(g_pendingPath, temporaryPath_.c_str(), temporaryPath_.size() + 1);
                g_pendingSet.store(true);
            }
            return;
        }
        lastError = errno;
        if (lastError != EEXIST) break;
    }
    throw ToolError(finalPath_ + ": cannot write into folder '" + folder.string() +
                    "': " + std::strerror(lastError));
}

AtomicOutput::~AtomicOutput() {
    if (!committed_ && !temporaryPath_.empty()) {
        g_pendingSet.store(false);
        unlink(temporaryPath_.c_str());
    }
}

void AtomicOutput::Commit() {
    if (std::rename(temporaryPath_.c_str(), finalPath_.c_str()) != 0) {
        const int error = errno;
        throw ToolError(finalPath_ + ": cannot replace the file: " + std::strerror(error));
    }
    g_pendingSet.store(false);
    committed_ = true;
}

}  // namespace imageproc
