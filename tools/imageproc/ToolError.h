// The one kind of failure the commands report: a one-line message for the
// user, and whether it was a usage mistake (exit 2) or a failed job (exit 1).
#pragma once

#include <stdexcept>
#include <string>

namespace imageproc {

class ToolError : public std::runtime_error {
public:
    enum class Kind { Usage, Failure };
    explicit ToolError(const std::string& message, Kind kind = Kind::Failure)
        : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

inline ToolError UsageError(const std::string& message) {
    return ToolError(message, ToolError::Kind::Usage);
}

}  // namespace imageproc
