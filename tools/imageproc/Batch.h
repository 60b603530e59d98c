// Commands that take several inputs: where each result goes, and running the
// job once per input (on several threads when asked) with a progress line and
// one message per failed file.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ImageFiles.h"

namespace CLI {
class App;
}

namespace imageproc {

struct OutputTarget {
    std::string file;    // -o: one input, this output ("-": standard output)
    std::string folder;  // --out-dir: each input's file name in this folder
    std::string format;  // --format: extension for --out-dir results and for -o -
    bool inPlace = false;  // --in-place: a result may replace its own input
    int jobs = 0;        // -j: inputs at once; 0 for one per core
};

struct OutputFile {
    std::string path;
    std::optional<OutputFormat> format;  // when not the path's extension's
};

// Adds -o/--output, --out-dir, --format, --in-place and -j/--jobs to a
// subcommand; exactly one of the first two is required.
void AddOutputOptions(CLI::App& command, OutputTarget& target);
// --format and --in-place for a command whose output is a positional OUT.
void AddSingleOutputOptions(CLI::App& command, OutputTarget& target);

// The output of each input. Usage errors: -o with several inputs, an unknown
// --format, two inputs that would write the same file, a result that would
// replace its input without --in-place. Creates the --out-dir folder when it
// does not exist yet, once everything else was found right.
std::vector<OutputFile> OutputPaths(const std::vector<std::string>& inputs,
                                    const OutputTarget& target);
// The same for a command with one input and one positional output.
OutputFile SingleOutput(const std::string& input, const std::string& output,
                        const OutputTarget& target);

// Calls job(input, output) for each pair, target.jobs at a time. A failure is
// reported on one line and the remaining inputs are still processed. Returns
// false when any failed.
bool RunBatch(const std::vector<std::string>& inputs, const std::vector<OutputFile>& outputs,
              const OutputTarget& target, bool verbose,
              const std::function<void(const std::string&, const OutputFile&)>& job);

}  // namespace imageproc
