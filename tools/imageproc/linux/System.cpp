#include "System.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

namespace imageproc {
namespace {

sigset_t HandledSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
    return set;
}

}  // namespace

std::vector<std::string> CommandLineWords(int argc, char** argv) { return {argv, argv + argc}; }

void UseBinaryStandardStreams() {}

bool IsTerminal(StandardStream stream) {
    switch (stream) {
        case StandardStream::Input: return isatty(STDIN_FILENO);
        case StandardStream::Output: return isatty(STDOUT_FILENO);
        case StandardStream::Error: break;
    }
    return isatty(STDERR_FILENO);
}

int CreateNewFile(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    close(fd);
    return 0;
}

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

void WatchForInterruption(void (*interrupted)(int signal)) {
    // The signals are blocked in every thread (threads inherit the mask) and
    // taken by one thread that waits for them.
    const sigset_t set = HandledSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // A reader that went away is a write error, reported like any other.
    signal(SIGPIPE, SIG_IGN);
    std::thread([interrupted] {
        const sigset_t handled = HandledSignals();
        for (;;) {
            int received = 0;
            if (sigwait(&handled, &received) == 0) interrupted(received);
        }
    }).detach();
}

}  // namespace imageproc
