#include "FilterRequestBuilder.h"

#include <algorithm>
#include <array>
#include <optional>

#include "IntegerText.h"
#include "ToolError.h"

namespace imageproc {
namespace {

constexpr int kRequestValues = 7;

int32_t DefaultFor(const ValueSlot& v) {
    return v.listed ? std::clamp<int32_t>(0, std::min(v.min, v.max), std::max(v.min, v.max)) : 0;
}

std::string ParameterList(const Effect& filter) {
    std::string list;
    for (const ValueSlot& v : UsedSlots(filter)) {
        if (!v.listed) continue;
        if (!list.empty()) list += ", ";
        list += std::string("--") + v.name;
    }
    return list;
}

void CheckRange(const Effect& filter, const ValueSlot& v, int32_t value, bool force,
                const std::string& shownAs) {
    if (force || !v.listed || (value >= v.min && value <= v.max)) return;
    throw UsageError(shownAs + " " + std::to_string(value) + " is out of range for " +
                     filter.name + ": " + std::to_string(v.min) + ".." + std::to_string(v.max) +
                     " (--force sends it anyway)");
}

}  // namespace

FilterRequest BuildRequest(const Effect& filter, const TypedValues& typed) {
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
        const ValueSlot* v = FindSlot(filter, name);
        if (!v || !v->listed) {
            const std::string list = ParameterList(filter);
            throw UsageError("unknown parameter --" + name + " for " + std::string(filter.name) +
                             (list.empty() ? std::string(" (it has no named parameters)")
                                           : " (its parameters: " + list + ")"));
        }
        auto value = ParseInt32(text);
        const std::string option = std::string("--") + v->name;
        if (!value) throw UsageError(option + ": '" + text + "' is not a whole number");
        CheckRange(filter, *v, *value, typed.force, option);
        put(v->position, *value, option);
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
        if (const ValueSlot* v = SlotAt(filter, *index))
            CheckRange(filter, *v, *value, typed.force,
                       "--value " + std::to_string(*index) +
                           (v->listed ? " (" + std::string(v->name) + ")" : std::string()));
        put(*index, *value, "--value " + std::to_string(*index));
    }

    FilterRequest request{};
    request.id = filter.id;
    for (const ValueSlot& v : UsedSlots(filter)) request.value[v.position] = DefaultFor(v);
    for (int i = 0; i < kRequestValues; ++i)
        if (given[i]) request.value[i] = *given[i];
    return request;
}

FilterRequest RequestWithValues(const Effect& filter, const std::map<int, int32_t>& values) {
    FilterRequest request{};
    request.id = filter.id;
    for (const ValueSlot& v : UsedSlots(filter)) {
        auto it = values.find(v.position);
        int32_t value = 0;
        if (it != values.end()) value = it->second;
        else if (v.listed) value = static_cast<int32_t>(v.min + (int64_t{v.max} - v.min) / 2);
        if (v.listed) value = std::clamp(value, std::min(v.min, v.max), std::max(v.min, v.max));
        request.value[v.position] = value;
    }
    return request;
}

std::string DescribeValues(const Effect& filter, const FilterRequest& request) {
    std::string text;
    for (const ValueSlot& v : UsedSlots(filter)) {
        if (!text.empty()) text += ", ";
        const std::string value = std::to_string(request.value[v.position]);
        text += v.listed ? std::string(v.name) + "=" + value
                         : "value " + std::to_string(v.position) + "=" + value + " (" + v.name + ")";
    }
    // Values the person set that the filter's description does not cover.
    for (int i = 0; i < kRequestValues; ++i) {
        if (SlotAt(filter, i) || request.value[i] == 0) continue;
        if (!text.empty()) text += ", ";
        text += "value " + std::to_string(i) + "=" + std::to_string(request.value[i]);
    }
    return text;
}

}  // namespace imageproc
