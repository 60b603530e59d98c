// A temporary file beside the final output that becomes the output only when
// committed; on every other path it is removed.
#pragma once

#include <string>

namespace imageproc {

class AtomicOutput {
public:
    // Reserves a fresh name in the folder of finalPath; throws ToolError with
    // the reason when the folder cannot be written.
    explicit AtomicOutput(std::string finalPath);
    ~AtomicOutput();
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    const std::string& TemporaryPath() const { return temporaryPath_; }
    // Renames the temporary file over the final path; throws ToolError on failure.
    void Commit();

private:
    std::string finalPath_;
    std::string temporaryPath_;
    bool committed_ = false;
};

}  // namespace imageproc
