// Runs the built imageproc program and captures what it prints. Each target
// has its own ToolRunner.cpp (linux/: fork and execv; windows/: CreateProcessW).
#pragma once

#include <string>
#include <vector>

namespace tooltest {

struct ToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

struct RunOptions {
    // Run as an unprivileged user when the tests run as root, so that folder
    // permissions apply to the program.
    bool unprivileged = false;
    // Working folder of the program; empty keeps the test's.
    std::string workingFolder;
    // Standard error is a terminal (a pseudo-terminal the test reads back).
    bool errorOnTerminal = false;
    // Bytes the program reads on standard input (otherwise /dev/null).
    std::string input;
    // NAME=VALUE settings added to the program's environment.
    std::vector<std::string> environment;
    // When above 0, SIGINT (as Ctrl-C sends it) after this many milliseconds.
    int interruptAfterMs = 0;
};

ToolResult RunTool(const std::vector<std::string>& args, const RunOptions& options = {});

// The environment setting that makes the program keep its temporary files
// (those beside no output) in folder.
std::string TemporaryFolderSetting(const std::string& folder);

// For failure messages: the command line and everything printed.
std::string Describe(const std::vector<std::string>& args, const ToolResult& result);

}  // namespace tooltest
