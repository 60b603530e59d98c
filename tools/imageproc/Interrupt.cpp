#include "Interrupt.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

#include "System.h"

namespace imageproc {
namespace {

struct InterruptState {
    std::mutex mutex;
    std::condition_variable ended;
    std::set<std::string> temporaryFiles;
    int stretchesRunning = 0;
    int signal = 0;  // the signal received, 0 while none
};

InterruptState& State() {
    static InterruptState* state = new InterruptState;  // lives until the program ends
    return *state;
}

// With the lock held: nothing is being written any more.
[[noreturn]] void RemoveFilesAndExit(InterruptState& state) {
    for (const std::string& path : state.temporaryFiles) {
        std::error_code ec;
        std::filesystem::remove(std::filesystem::u8path(path), ec);
    }
    if (IsTerminal(StandardStream::Error)) std::fputs("\r\033[K", stderr);  // a progress line in the making
    std::fprintf(stderr, "imageproc: interrupted\n");
    std::fflush(stderr);
    std::_Exit(128 + state.signal);
}

void Interrupted(int signal) {
    InterruptState& state = State();
    std::unique_lock<std::mutex> lock(state.mutex);
    if (state.signal == 0) state.signal = signal;
    if (state.stretchesRunning == 0) RemoveFilesAndExit(state);
}

}  // namespace

void InstallInterruptHandling() {
    State();
    WatchForInterruption(Interrupted);
}

DeferInterrupt::DeferInterrupt() {
    InterruptState& state = State();
    std::unique_lock<std::mutex> lock(state.mutex);
    // Once a signal has come no new stretch begins: the running ones end the
    // program when they are done.
    state.ended.wait(lock, [&state] { return state.signal == 0; });
    ++state.stretchesRunning;
}

DeferInterrupt::~DeferInterrupt() {
    InterruptState& state = State();
    std::unique_lock<std::mutex> lock(state.mutex);
    --state.stretchesRunning;
    if (state.signal == 0) return;
    if (state.stretchesRunning == 0) RemoveFilesAndExit(state);
    // Another stretch is still writing; it ends the program.
    state.ended.wait(lock, [] { return false; });
}

void RegisterTemporaryFile(const std::string& path) {
    InterruptState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.temporaryFiles.insert(path);
}

void ForgetTemporaryFile(const std::string& path) {
    InterruptState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.temporaryFiles.erase(path);
}

}  // namespace imageproc
