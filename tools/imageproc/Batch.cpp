#include "Batch.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <set>
#include <system_error>

#include "ImageFiles.h"
#include "Progress.h"
#include "ToolError.h"

namespace imageproc {
namespace fs = std::filesystem;

void AddOutputOptions(CLI::App& command, OutputTarget& target) {
    auto* file = command.add_option("-o,--output", target.file, "Output file (one input)");
    auto* folder = command.add_option("--out-dir", target.folder,
                                      "Output folder: each result keeps its input's file name");
    file->excludes(folder);
    command.add_option("--format", target.format,
                       "With --out-dir: extension of the results, e.g. png (default: the input's)");
}

std::vector<std::string> OutputPaths(const std::vector<std::string>& inputs,
                                     const OutputTarget& target) {
    if (target.file.empty() && target.folder.empty())
        throw UsageError("give the output with -o FILE or --out-dir FOLDER");
    if (!target.file.empty()) {
        if (inputs.size() != 1)
            throw UsageError("-o takes a single input; use --out-dir for several");
        if (!target.format.empty()) throw UsageError("--format goes with --out-dir");
        CheckOutputPath(target.file);
        return {target.file};
    }

    std::error_code ec;
    if (!fs::is_directory(target.folder, ec)) {
        fs::create_directories(target.folder, ec);
        if (ec)
            throw ToolError(target.folder + ": cannot create the folder: " + ec.message());
    }
    std::vector<std::string> outputs;
    std::set<std::string> seen;
    for (const std::string& input : inputs) {
        fs::path name = fs::path(input).filename();
        if (!target.format.empty()) {
            const std::string ext =
                target.format[0] == '.' ? target.format : "." + target.format;
            name.replace_extension(ext);
        }
        const std::string output = (fs::path(target.folder) / name).string();
        if (!seen.insert(output).second)
            throw UsageError("two inputs would both write " + output);
        // A folder of results that is the inputs' own folder would replace the
        // originals without the person having named any of them as an output.
        if (fs::equivalent(input, output, ec))
            throw UsageError(output + ": would replace its own input; choose another --out-dir "
                             "or a --format");
        CheckOutputPath(output);
        outputs.push_back(output);
    }
    return outputs;
}

bool RunBatch(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs,
              bool verbose,
              const std::function<void(const std::string&, const std::string&)>& job) {
    Progress progress(static_cast<int>(inputs.size()), verbose);
    bool allDone = true;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        progress.Step(static_cast<int>(i + 1), inputs[i]);
        try {
            job(inputs[i], outputs[i]);
            if (verbose) PrintNote("wrote " + outputs[i]);
        } catch (const ToolError& error) {
            progress.Clear();
            PrintError(error.what());
            allDone = false;
        }
    }
    return allDone;
}

}  // namespace imageproc
