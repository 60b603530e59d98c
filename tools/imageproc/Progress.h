// A one-line progress display on standard error, shown only when standard
// error is a terminal, so that scripts and logs see nothing of it.
#pragma once

#include <string>

namespace imageproc {

class Progress {
public:
    Progress(int total, bool verbose);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Step(int done, const std::string& label);
    // Clears the line so that a message can be printed in its place.
    void Clear();

private:
    int total_;
    bool enabled_;
    bool shown_ = false;
};

// Messages during a run: "imageproc: <text>" on standard error.
void PrintError(const std::string& message);
void PrintNote(const std::string& message);  // for -v

}  // namespace imageproc
