// What the tool needs of the operating system beyond standard C++: the
// command line as UTF-8, terminals, binary standard streams, files created
// only when new, the folder for temporary files, and word of an interruption
// (Ctrl-C and the like). Each target has its own System.cpp (linux/,
// windows/).
#pragma once

#include <string>
#include <vector>

namespace imageproc {

// The program's arguments as UTF-8 words, the program's name first.
std::vector<std::string> CommandLineWords(int argc, char** argv);

// Standard input, output and error carry bytes as they are (pictures
// through '-'; lines ending in a line feed).
void UseBinaryStandardStreams();

enum class StandardStream { Input, Output, Error };
bool IsTerminal(StandardStream stream);

// Creates an empty file at path when nothing of that name exists: 0, or the
// errno value saying why not (EEXIST when the name is taken).
int CreateNewFile(const std::string& path);

// The folder for temporary files that belong beside no output.
std::string TemporaryFolder();

// From now on, when the user interrupts the program, `interrupted` is called
// with the signal's number on a thread of its own (SIGINT for Ctrl-C). Call
// first in main, before any other thread exists.
void WatchForInterruption(void (*interrupted)(int signal));

}  // namespace imageproc
