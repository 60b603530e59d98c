#include "FilterRequestBuilder.h"

#include <algorithm>
#include <array>
#include <optional>

#include "IntegerText.h"
#include "ToolError.h"

namespace imageproc {
namespace {

constexpr int kRequestValues = 7;

int32_t DefaultFor(const FilterValue& v) {
    return v.ranged ? std::clamp<int32_t>(0, std::min(v.min, v.max), std::max(v.min, v.max)) : 0;
}

std::string ParameterList(const FilterEntry& filter) {
    std::string list;
    for (const FilterValue& v : filter.values) {
        if (!v.ranged) continue;
        if (!list.empty()) list += ", ";
        list += "--" + v.name;
    }
    return list;
}

void CheckRange(const FilterEntry& filter, const FilterValue& v, int32_t value, bool force,
                const std::string& shownAs) {
    if (force || !v.ranged || (value >= v.min && value <= v.max)) return;
    throw UsageError(shownAs + " " + std::to_string(value) + " is out of range for " +
                     filter.name + ": " + std::to_string(v.min) + ".." + std::to_string(v.max) +
                     " (--force sends it anyway)");
}

}  // namespace

FilterRequest BuildRequest(const FilterEntry& filter, const TypedValues& typed) {
    std::array<std::optional<int32_t>, kRequestValues> given{};
    std::array<std::string, kRequestValues> givenAs{};

    auto put = [&](int index, int32_t value, const std::string& shownAs) {
        if (given[index])
            throw UsageError(shownAs + ": request value " + std::to_string(index) +
                             " is already set by " + givenAs[index]);
        given[index] = value;
        givenAs[index] = shownAs;
    };

    for (const auto& [name, text] : typed.named) {
        const FilterValue* v = filter.FindValue(name);
        if (!v || !v->ranged) {
            const std::string list = ParameterList(filter);
            throw UsageError("unknown parameter --" + name + " for " + filter.name +
                             (list.empty() ? std::string(" (it has no named parameters)")
                                           : " (its parameters: " + list + ")"));
        }
        auto value = ParseInt32(text);
        if (!value) throw UsageError("--" + v->name + ": '" + text + "' is not a whole number");
        CheckRange(filter, *v, *value, typed.force, "--" + v->name);
        put(v->index, *value, "--" + v->name);
    }

    for (const std::string& text : typed.raw) {
        const std::size_t eq = text.find('=');
        const auto index = eq == std::string::npos ? std::nullopt : ParseInt32(text.substr(0, eq));
        if (!index || *index < 0 || *index >= kRequestValues)
            throw UsageError("--value '" + text + "': expected N=V with N from 0 to 6");
        auto value = ParseInt32(text.substr(eq + 1));
        if (!value)
            throw UsageError("--value '" + text + "': '" + text.substr(eq + 1) +
                             "' is not a whole number");
        if (const FilterValue* v = filter.ValueAt(*index))
            CheckRange(filter, *v, *value, typed.force,
                       "--value " + std::to_string(*index) +
                           (v->ranged ? " (" + v->name + ")" : std::string()));
        put(*index, *value, "--value " + std::to_string(*index));
    }

    FilterRequest request{};
    request.id = filter.id;
    for (const FilterValue& v : filter.values) request.value[v.index] = DefaultFor(v);
    for (int i = 0; i < kRequestValues; ++i)
        if (given[i]) request.value[i] = *given[i];
    return request;
}

FilterRequest RequestWithValues(const FilterEntry& filter, const std::map<int, int32_t>& values) {
    FilterRequest request{};
    request.id = filter.id;
    for (const FilterValue& v : filter.values) {
        auto it = values.find(v.index);
        int32_t value = 0;
        if (it != values.end()) value = it->second;
        else if (v.ranged) value = static_cast<int32_t>(v.min + (int64_t{v.max} - v.min) / 2);
        if (v.ranged) value = std::clamp(value, std::min(v.min, v.max), std::max(v.min, v.max));
        request.value[v.index] = value;
    }
    return request;
}

std::string DescribeValues(const FilterEntry& filter, const FilterRequest& request) {
    std::string text;
    for (const FilterValue& v : filter.values) {
        if (!text.empty()) text += ", ";
        const std::string value = std::to_string(request.value[v.index]);
        text += v.ranged ? v.name + "=" + value
                         : "value " + std::to_string(v.index) + "=" + value + " (" + v.name + ")";
    }
    // Values the person set that the filter's description does not cover.
    for (int i = 0; i < kRequestValues; ++i) {
        if (filter.ValueAt(i) || request.value[i] == 0) continue;
        if (!text.empty()) text += ", ";
        text += "value " + std::to_string(i) + "=" + std::to_string(request.value[i]);
    }
    return text;
}

}  // namespace imageproc
