// Ctrl-C, SIGTERM and SIGHUP end the program with 128 + the signal's number
// and leave no temporary file behind. Saves are never cut short: a signal
// that arrives while one runs takes effect when the last running save ends,
// so every output is either complete or not there at all.
#pragma once

#include <string>

namespace imageproc {

// Blocks the signals in every thread and starts the one thread that waits for
// them. Call first in main, before any other thread exists.
void InstallInterruptHandling();

// A stretch of work (creating, writing and renaming files) that a signal does
// not interrupt. When a signal came meanwhile, the end of the last such
// stretch removes every registered file and ends the program.
class DeferInterrupt {
public:
    DeferInterrupt();
    ~DeferInterrupt();
    DeferInterrupt(const DeferInterrupt&) = delete;
    DeferInterrupt& operator=(const DeferInterrupt&) = delete;
};

// Files of the program's own that an interruption removes: temporary files
// while they exist. Register them inside a DeferInterrupt stretch, so that no
// signal falls between creating a file and registering it.
void RegisterTemporaryFile(const std::string& path);
void ForgetTemporaryFile(const std::string& path);

}  // namespace imageproc
