#include "Interrupt.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>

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
    static InterruptState* state = new InterruptState;  // lives until _exit
    return *state;
}

sigset_t HandledSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
    return set;
}

// With the lock held: nothing is being written any more.
[[noreturn]] void RemoveFilesAndExit(InterruptState& state) {
    for (const std::string& path : state.temporaryFiles) unlink(path.c_str());
    if (isatty(STDERR_FILENO)) std::fputs("\r\033[K", stderr);  // a progress line in the making
    std::fprintf(stderr, "imageproc: interrupted\n");
    std::fflush(stderr);
    _exit(128 + state.signal);
}

void WaitForSignals() {
    const sigset_t set = HandledSignals();
    for (;;) {
        int received = 0;
        if (sigwait(&set, &received) != 0) continue;
        InterruptState& state = State();
        std::unique_lock<std::mutex> lock(state.mutex);
        if (state.signal == 0) state.signal = received;
        if (state.stretchesRunning == 0) RemoveFilesAndExit(state);
    }
}

}  // namespace

void InstallInterruptHandling() {
    const sigset_t set = HandledSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // A reader that went away is a write error, reported like any other.
    signal(SIGPIPE, SIG_IGN);
    State();
    std::thread(WaitForSignals).detach();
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
