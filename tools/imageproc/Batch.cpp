/*
 * Turns command-line output choices into one output per input, then runs a job for each pair on
 * several threads. OutputPaths and SingleOutput check the choices before any job starts, and both
 * use GivenFormat and RefuseReplacingTheInput. RunBatch expects the two lists in matching order,
 * shares out the indexes through an atomic counter and keeps going when a single input fails.
 */
#include "Batch.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "Progress.h"
#include "ToolError.h"

namespace imageproc {
namespace fs = std::filesystem;
namespace {

// An empty name means no format was asked for, which differs from an unknown name: that one
// throws.
std::optional<OutputFormat> GivenFormat(const OutputTarget& target) {
    if (target.format.empty()) return std::nullopt;
    auto format = FormatForName(target.format);
    if (!format)
        throw UsageError("--format '" + target.format + "' is not a format the tool writes (use " +
                         SupportedExtensions() + ")");
    return format;
}

void RefuseReplacingTheInput(const std::string& input, const std::string& output,
                             const OutputTarget& target, const std::string& advice) {
    std::error_code ec;
    // Compares the files themselves, not their spelling, so "a.png" and "./a.png" match. An output
    // that does not exist yet yields an error and false, which lets it through.
    if (target.inPlace || IsStandardStream(input) || IsStandardStream(output) ||
        !fs::equivalent(fs::u8path(input), fs::u8path(output), ec))
        return;
    throw UsageError(output + ": would replace its own input; " + advice);
}

int JobsFor(const OutputTarget& target, std::size_t inputs) {
    // More threads than inputs would find no work: 8 jobs for 3 inputs gives 3.
    if (target.jobs > 0) return static_cast<int>(std::min<std::size_t>(target.jobs, inputs));
    if (inputs < 2) return 1;
    // hardware_concurrency may return 0 when the number is unknown, hence the floor of 1.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<int>(std::min<std::size_t>(cores, inputs));
}

}  // namespace

void AddOutputOptions(CLI::App& command, OutputTarget& target) {
    auto* file = command.add_option("-o,--output", target.file,
                                    "Output file (one input); '-' for standard output");
    auto* folder = command.add_option("--out-dir", target.folder,
                                      "Output folder: each result keeps its input's file name");
    // The parser itself rejects a command that gives both, so OutputPaths need not choose between
    // them.
    file->excludes(folder);
    command.add_option("--format", target.format,
                       "Format of the results by extension, e.g. png: with --out-dir (default: "
                       "the input's) and with -o -");
    command.add_flag("--in-place", target.inPlace, "Allow a result to replace its own input");
    command.add_option("-j,--jobs", target.jobs,
                       "Inputs worked on at once, each on its own thread (default: one per "
                       "processor core)")
        ->check(CLI::Range(1, 256));
}

// Registers no output path or job count, because SingleOutput receives its path as an argument.
void AddSingleOutputOptions(CLI::App& command, OutputTarget& target) {
    command.add_option("--format", target.format,
                       "Format by extension, e.g. png, when OUT is '-' (standard output)");
    command.add_flag("--in-place", target.inPlace, "Allow OUT to be the input itself");
}

std::vector<OutputFile> OutputPaths(const std::vector<std::string>& inputs,
                                    const OutputTarget& target) {
    if (target.file.empty() && target.folder.empty())
        throw UsageError("give the output with -o FILE or --out-dir FOLDER");
    // Checked ahead of both branches, so a bad format name is reported before any folder is
    // created.
    const std::optional<OutputFormat> format = GivenFormat(target);
    if (!target.file.empty()) {
        if (inputs.size() != 1)
            throw UsageError("-o takes a single input; use --out-dir for several");
        return {SingleOutput(inputs.front(), target.file, target)};
    }

    std::vector<OutputFile> outputs;
    std::set<std::string> seen;
    for (const std::string& input : inputs) {
        if (IsStandardStream(input))
            throw UsageError("standard input ('-') goes with -o, not with --out-dir");
        fs::path name = fs::u8path(input).filename();
        // Accepts "png" and ".png" alike: "photo.jpg" becomes "photo.png" either way.
        if (format) name.replace_extension(target.format[0] == '.' ? target.format
                                                                   : "." + target.format);
        const std::string output = (fs::u8path(target.folder) / name).u8string();
        // Inputs from different folders can share a name: "a/x.png" and "b/x.png" both map to
        // "x.png" in the output folder, and one result would overwrite the other.
        if (!seen.insert(output).second)
            throw UsageError("two inputs would both write " + output);
        // A folder of results that is the inputs' own folder would replace the
        // originals without the person having named any of them as an output.
        RefuseReplacingTheInput(input, output, target,
                                "choose another --out-dir or a --format, or add --in-place");
        // No explicit format is passed on, since the extension of the output name already carries
        // it.
        outputs.push_back({output, std::nullopt});
    }

    // The folder is created only after every input has passed the checks above, so a usage error
    // among them leaves no new folder behind.
    std::error_code ec;
    if (!fs::is_directory(fs::u8path(target.folder), ec)) {
        fs::create_directories(fs::u8path(target.folder), ec);
        if (ec) throw ToolError(target.folder + ": cannot create the folder: " + ec.message());
    }
    for (const OutputFile& output : outputs) CheckOutputPath(output.path);
    return outputs;
}

OutputFile SingleOutput(const std::string& input, const std::string& output,
                        const OutputTarget& target) {
    const std::optional<OutputFormat> format = GivenFormat(target);
    // A named file takes its format from its extension, so a second source that could contradict
    // it is refused.
    if (format && !IsStandardStream(output))
        throw UsageError("--format goes with --out-dir or with '-' as the output; "
                         "a file's extension gives its format");
    RefuseReplacingTheInput(input, output, target, "name another output, or add --in-place");
    CheckOutputPath(output, format);
    return {output, format};
}

// Returns true only if no job threw. outputs must hold an entry for each index of inputs.
bool RunBatch(const std::vector<std::string>& inputs, const std::vector<OutputFile>& outputs,
              const OutputTarget& target, bool verbose,
              const std::function<void(const std::string&, const OutputFile&)>& job) {
    Progress progress(static_cast<int>(inputs.size()), verbose);
    std::mutex reporting;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> allDone{true};
    auto work = [&] {
        // The atomic increment hands each index to exactly one thread, and a thread that finishes
        // early simply takes the next one. With 3 inputs, a thread that draws 3 or more stops.
        for (std::size_t i = next++; i < inputs.size(); i = next++) {
            {
                // The lock covers reporting only and is released before the job, otherwise the
                // jobs would run one at a time.
                std::lock_guard<std::mutex> lock(reporting);
                progress.Step(static_cast<int>(i + 1), inputs[i]);
            }
            try {
                job(inputs[i], outputs[i]);
                if (verbose) {
                    std::lock_guard<std::mutex> lock(reporting);
                    PrintNote("wrote " + outputs[i].path);
                }
            } catch (const std::exception& error) {
                // Catching inside the loop lets the remaining inputs proceed, and keeps the
                // exception from leaving a helper thread, which would end the process. A
                // ToolError's text is printed as it stands; for others the input's name is added.
                const auto* known = dynamic_cast<const ToolError*>(&error);
                std::lock_guard<std::mutex> lock(reporting);
                progress.Clear();
                PrintError(known ? std::string(error.what()) : inputs[i] + ": out of memory");
                allDone = false;
            }
        }
    };
    const int jobs = JobsFor(target, inputs.size());
    std::vector<std::thread> helpers;
    // Starts at 1 because the calling thread works too: 4 jobs means 3 helpers, and 1 job creates
    // no thread.
    for (int t = 1; t < jobs; ++t) helpers.emplace_back(work);
    work();
    // The helpers use this function's locals by reference, so they must finish before it returns;
    // only then is allDone final.
    for (std::thread& helper : helpers) helper.join();
    return allDone;
}

}  // namespace imageproc
