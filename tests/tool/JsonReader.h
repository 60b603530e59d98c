// A small reader for the JSON that imageproc prints, so that tests look at its
// structure rather than at its spacing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tooltest {

struct Json {
    enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> members;

    const Json& operator[](const std::string& key) const;  // Null when missing
    bool Has(const std::string& key) const { return members.count(key) != 0; }
    int64_t Int() const { return static_cast<int64_t>(number); }
};

// No result when the text is not one complete JSON value.
std::optional<Json> ParseJson(const std::string& text);

}  // namespace tooltest
