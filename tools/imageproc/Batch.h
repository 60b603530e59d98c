// Commands that take several inputs: where each result goes, and running the
// job once per input with a progress line and one message per failed file.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace imageproc {

struct OutputTarget {
    std::string file;    // -o: one input, this output
    std::string folder;  // --out-dir: each input's file name in this folder
    std::string format;  // --format: extension for --out-dir results
};

// Adds -o/--output, --out-dir and --format to a subcommand; exactly one of
// the first two is required.
void AddOutputOptions(CLI::App& command, OutputTarget& target);

// The output path of each input. Usage errors: -o with several inputs, two
// inputs that would write the same file, an unsupported format. Creates the
// --out-dir folder when it does not exist yet.
std::vector<std::string> OutputPaths(const std::vector<std::string>& inputs,
                                     const OutputTarget& target);

// Calls job(input, output) for each pair. A failure is reported on one line
// and the remaining inputs are still processed. Returns false when any failed.
bool RunBatch(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs,
              bool verbose,
              const std::function<void(const std::string&, const std::string&)>& job);

}  // namespace imageproc
