/*
 * Redraws one terminal line in place: Step returns to its start, erases it and writes without a
 * line feed, and shown_ records that there is something for Clear or the destructor to erase.
 * PrintError and PrintNote do not clear the line themselves.
 */
#include "Progress.h"

#include <cstdio>

#include "System.h"

namespace imageproc {

Progress::Progress(int total, bool verbose)
    : total_(total), enabled_(total > 1 && !verbose && IsTerminal(StandardStream::Error)) {}

Progress::~Progress() { Clear(); }

void Progress::Step(int done, const std::string& label) {
    if (!enabled_) return;
    std::fprintf(stderr, "\r\033[K[%d/%d] %s", done, total_, label.c_str());
    std::fflush(stderr);
    shown_ = true;
}

void Progress::Clear() {
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

void PrintError(const std::string& message) {
    std::fprintf(stderr, "imageproc: %s\n", message.c_str());
}

void PrintNote(const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); }

}  // namespace imageproc
