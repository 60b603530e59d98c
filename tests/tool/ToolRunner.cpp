/*
 * Runs the program at IMAGEPROC_PATH in a child process and collects its exit code and output. The
 * streams go to temporary files, which need no reader while the program runs, so the parent can
 * wait for the end first and read afterwards. When a terminal is asked for, standard error goes to
 * a pseudo-terminal instead and is drained after the wait.
 */
#include "ToolRunner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tooltest {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

ToolResult RunTool(const std::vector<std::string>& args, const RunOptions& options) {
    char outName[] = "/tmp/imageproc-test-out-XXXXXX";
    char errName[] = "/tmp/imageproc-test-err-XXXXXX";
    const int outFd = mkstemp(outName);
    const int errFd = mkstemp(errName);
    ToolResult result;
    // The exit code is still -1 here, which no program can return, so callers see that nothing
    // ran.
    if (outFd < 0 || errFd < 0) return result;

    std::vector<std::string> argvStore;
    argvStore.push_back(IMAGEPROC_PATH);
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into argvStore, which must not change from here until execv.
    for (std::string& a : argvStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    int terminal = -1, terminalSide = -1;
    if (options.errorOnTerminal) {
        // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal.
        terminal = posix_openpt(O_RDWR | O_NOCTTY);
        if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) return result;
        terminalSide = open(ptsname(terminal), O_RDWR | O_NOCTTY);
        if (terminalSide < 0) return result;
    }

    const pid_t child = fork();
    if (child == 0) {
        dup2(outFd, STDOUT_FILENO);
        dup2(terminalSide >= 0 ? terminalSide : errFd, STDERR_FILENO);
        const int nullFd = open("/dev/null", O_RDONLY);
        if (nullFd >= 0) dup2(nullFd, STDIN_FILENO);
        if (!options.workingFolder.empty() && chdir(options.workingFolder.c_str()) != 0) _exit(126);
        if (options.unprivileged && geteuid() == 0) {
            // The group must change first: once the user is no longer root, setgid would be
            // refused.
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(126);
        }
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
        // from the test process.
        _exit(127);
    }
    if (terminalSide >= 0) close(terminalSide);
    int status = 0;
    // Death by a signal is reported as shells do, as 128 plus its number: a SIGSEGV, 11, gives
    // 139.
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (child > 0 && WIFSIGNALED(status))
        result.exitCode = 128 + WTERMSIG(status);
    close(outFd);
    close(errFd);
    result.out = ReadAll(outName);
    result.err = ReadAll(errName);
    if (terminal >= 0) {
        // The program has ended, so everything it wrote waits in the terminal's
        // buffer; reading ends once that is drained.
        fcntl(terminal, F_SETFL, fcntl(terminal, F_GETFL) | O_NONBLOCK);
        char buffer[4096];
        ssize_t n;
        while ((n = read(terminal, buffer, sizeof buffer)) > 0) result.err.append(buffer, n);
        close(terminal);
    }
    std::remove(outName);
    std::remove(errName);
    return result;
}

std::string Describe(const std::vector<std::string>& args, const ToolResult& result) {
    std::string text = "imageproc";
    for (const std::string& a : args) text += " '" + a + "'";
    return text + "\n  exit " + std::to_string(result.exitCode) + "\n  stdout: " + result.out +
           "\n  stderr: " + result.err;
}

}  // namespace tooltest
