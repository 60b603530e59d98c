// Files written under a temporary name. A TemporaryFile is removed when it
// goes out of scope; an AtomicOutput becomes the final output only when
// committed. A signal never cuts either short (see Interrupt.h).
#pragma once

#include <string>

#include "Interrupt.h"

namespace imageproc {

class TemporaryFile {
public:
    // A fresh empty file ".<stem>.<random>.tmp<extension>" in folder; throws
    // ToolError naming `about` with the reason when the folder cannot be written.
    TemporaryFile(const std::string& folder, const std::string& stem, const std::string& extension,
                  const std::string& about);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& Path() const { return path_; }
    // The file is no longer this object's to remove (it was renamed).
    void Release();

private:
    DeferInterrupt defer_;  // first member: ends after the file is gone
    std::string path_;
};

class AtomicOutput {
public:
    // Reserves a fresh name in the folder of finalPath; throws ToolError with
    // the reason when the folder cannot be written.
    explicit AtomicOutput(std::string finalPath);

    const std::string& TemporaryPath() const { return temporary_.Path(); }
    // Renames the temporary file over the final path; throws ToolError on failure.
    void Commit();

private:
    std::string finalPath_;
    TemporaryFile temporary_;
};

}  // namespace imageproc
