// Runs imageproc with fork and execv, its output and error in temporary
// files, its error on a pseudo-terminal when asked.
#include "ToolRunner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace tooltest {
namespace {

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The stream is a temporary, so it is flushed and closed by the end of the statement and the bytes
// can be read by name straight afterwards.
void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The unprivileged user may not enter the build folder (a checkout in a home
// folder of mode 0700), so those runs use a copy of the program and of the
// library in a folder everyone can reach; the library is found through
// LD_LIBRARY_PATH, which the loader searches before the program's own paths.
class ReachableCopy {
public:
    ReachableCopy() {
        namespace fs = std::filesystem;
        // mkdtemp replaces the X characters in place, so the name must be a writable array.
        char name[] = "/tmp/imageproc-runner-XXXXXX";
        if (!mkdtemp(name)) return;
        folder_ = name;
        std::error_code ec;
        // mkdtemp creates the folder with mode 0700; the other user needs read and search rights
        // to run the program from it.
        fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec, ec);
        const fs::path library = fs::canonical(KELTO_LIBRARY_PATH, ec);
        fs::copy_file(IMAGEPROC_PATH, folder_ + "/imageproc", ec);
        // The copy is named by its SONAME because that is the name the loader searches for in
        // LD_LIBRARY_PATH.
        if (!ec) fs::copy_file(library, folder_ + "/" + KELTO_LIBRARY_SONAME, ec);
        // An empty folder name marks a failed copy; RunTool then returns without starting
        // anything.
        if (ec) folder_.clear();
    }
    ~ReachableCopy() {
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
};

}  // namespace

// Output goes to files rather than pipes, so the child cannot block on a full pipe while the
// parent waits for it, and the files are read only after it has ended. When the setup fails, the
// ToolResult is returned with its initial values.
ToolResult RunTool(const std::vector<std::string>& args, const RunOptions& options) {
    char outName[] = "/tmp/imageproc-test-out-XXXXXX";
    char errName[] = "/tmp/imageproc-test-err-XXXXXX";
    const int outFd = mkstemp(outName);
    const int errFd = mkstemp(errName);
    ToolResult result;
    if (outFd < 0 || errFd < 0) return result;

    std::string program = IMAGEPROC_PATH;
    std::vector<std::string> environment = options.environment;
    if (options.unprivileged && geteuid() == 0) {
        // Being static, the copy is made on the first unprivileged run, shared by later ones and
        // removed when the test program exits. Only root can switch users, so other callers run
        // the program in place.
        static ReachableCopy copy;
        if (copy.Folder().empty()) return result;
        program = copy.Folder() + "/imageproc";
        environment.push_back("LD_LIBRARY_PATH=" + copy.Folder());
    }
    char inName[] = "/tmp/imageproc-test-in-XXXXXX";
    const int inFd = mkstemp(inName);
    if (inFd < 0) return result;
    // WriteAll opens the file by name, which leaves the offset of inFd at 0, so the child reads
    // the input from its first byte.
    WriteAll(inName, options.input);

    std::vector<std::string> argvStore;
    argvStore.push_back(program);
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers refer into the strings of argvStore, which must not change from here until
    // execv.
    for (std::string& a : argvStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    int terminal = -1, terminalSide = -1;
    if (options.errorOnTerminal) {
        // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
        // program.
        terminal = posix_openpt(O_RDWR | O_NOCTTY);
        if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) return result;
        terminalSide = open(ptsname(terminal), O_RDWR | O_NOCTTY);
        if (terminalSide < 0) return result;
    }

    const pid_t child = fork();
    if (child == 0) {
        dup2(outFd, STDOUT_FILENO);
        dup2(terminalSide >= 0 ? terminalSide : errFd, STDERR_FILENO);
        dup2(options.input.empty() ? open("/dev/null", O_RDONLY) : inFd, STDIN_FILENO);
        for (const std::string& setting : environment) {
            // Only the first equals sign separates, so "A=b=c" sets A to "b=c".
            const std::size_t eq = setting.find('=');
            setenv(setting.substr(0, eq).c_str(), setting.substr(eq + 1).c_str(), 1);
        }
        if (!options.workingFolder.empty() && chdir(options.workingFolder.c_str()) != 0) _exit(126);
        if (options.unprivileged && geteuid() == 0) {
            // The group has to change first: once the user is no longer root, setgid would be
            // refused.
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(126);
        }
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers that the
        // child copied from the test program.
        _exit(127);
    }
    if (terminalSide >= 0) close(terminalSide);
    if (child > 0 && options.interruptAfterMs > 0) {
        // The delay counts from the fork, so a short one may end before the program has started or
        // set up its signal handling.
        std::this_thread::sleep_for(std::chrono::milliseconds(options.interruptAfterMs));
        kill(child, SIGINT);
    }
    int status = 0;
    // A normal exit gives its own code and a death by signal gives 128 plus the signal: SIGINT is
    // 2, hence 130. A program that catches the signal and exits with 130 looks the same here.
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (child > 0 && WIFSIGNALED(status))
        result.exitCode = 128 + WTERMSIG(status);
    close(outFd);
    close(errFd);
    close(inFd);
    std::remove(inName);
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

std::string TemporaryFolderSetting(const std::string& folder) { return "TMPDIR=" + folder; }

}  // namespace tooltest
