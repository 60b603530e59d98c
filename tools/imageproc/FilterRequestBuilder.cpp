/*
 * Turns the values typed for a filter into the numeric request the library takes, and turns slots
 * and requests back into text for people. BuildRequest gathers named values, then raw ones, and
 * lays them over the filter's defaults; anything unknown, unreadable, out of range or set twice
 * ends in a UsageError. Colours are read and shown as RRGGBB but held with red in the low byte, so
 * both directions pass through the same swap.
 */
#include "FilterRequestBuilder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "IntegerText.h"
#include "ToolError.h"

namespace imageproc {
namespace {

// The --value error text spells out "0 to 6" and has to change along with this.
constexpr int kRequestValues = 7;

// The request holds such colours with red in the low byte; people write RRGGBB.
int32_t SwapRedAndBlue(uint32_t colour) {
    // Green and the top byte stay in place: 0x202040 becomes 0x402020. Swapping twice restores the
    // colour, so this serves both reading and showing.
    return static_cast<int32_t>((colour & 0xFF00FF00u) | (colour >> 16 & 0xFFu) |
                                (colour & 0xFFu) << 16);
}

// Names just the slots that BuildRequest accepts by name; an empty result means the filter has
// none.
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
    // Both bounds are allowed values. Unlisted slots are not checked, even without force.
    if (force || !v.listed || (value >= v.min && value <= v.max)) return;
    throw UsageError(shownAs + " " + std::to_string(value) + " is out of range for " +
                     filter.name + ": " + std::to_string(v.min) + ".." + std::to_string(v.max) +
                     " (--force sends it anyway)");
}

// What a slot's value reads as: a colour slot takes RRGGBB (after '#' or
// "0x" too), every other value a whole number.
std::optional<int32_t> ParseValue(const ValueSlot* slot, const std::string& text) {
    // A null slot, a position the filter does not describe, is read as a whole number. For colours
    // only the "0x" is cut off here; '#' is left to ParseRgb.
    if (!slot || !slot->bgrColour) return ParseInt32(text);
    const std::string digits = text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0 ? text.substr(2) : text;
    const auto rgb = ParseRgb(digits);
    if (!rgb) return std::nullopt;
    return SwapRedAndBlue(*rgb);
}

std::string Expected(const ValueSlot* slot) {
    return slot && slot->bgrColour ? "a colour RRGGBB" : "a whole number";
}

}  // namespace

FilterRequest BuildRequest(const Effect& filter, const TypedValues& typed) {
    // Optionals keep "not given" apart from a typed 0, which must replace a nonzero default.
    std::array<std::optional<int32_t>, kRequestValues> given{};
    std::array<std::string, kRequestValues> givenAs{};

    // The index must already be within 0 to 6. A second value for the same position is refused
    // instead of replacing the first, whether it came by name or by number, and force does not
    // change that.
    auto put = [&](int index, int32_t value, const std::string& shownAs) {
        if (given[index])
            throw UsageError(shownAs + ": request value " + std::to_string(index) +
                             " is already set by " + givenAs[index]);
        given[index] = value;
        givenAs[index] = shownAs;
    };

    for (const auto& [name, text] : typed.named) {
        const ValueSlot* v = FindSlot(filter, name);
        // An unlisted slot is refused by name although FindSlot finds it; --value with its
        // position still reaches it.
        if (!v || !v->listed) {
            const std::string list = ParameterList(filter);
            throw UsageError("unknown parameter --" + name + " for " + std::string(filter.name) +
                             (list.empty() ? std::string(" (it has no named parameters)")
                                           : " (its parameters: " + list + ")"));
        }
        auto value = ParseValue(v, text);
        // Messages show the slot's own spelling, whatever letter case was typed.
        const std::string option = std::string("--") + v->name;
        if (!value) throw UsageError(option + ": '" + text + "' is not " + Expected(v));
        CheckRange(filter, *v, *value, typed.force, option);
        put(v->position, *value, option);
    }

    for (const std::string& text : typed.raw) {
        const std::size_t eq = text.find('=');
        // Without '=' there is no index, so the check below throws before eq + 1 is used. "4=20"
        // gives index 4 and the text "20".
        const auto index = eq == std::string::npos ? std::nullopt : ParseInt32(text.substr(0, eq));
        if (!index || *index < 0 || *index >= kRequestValues)
            throw UsageError("--value '" + text + "': expected N=V with N from 0 to 6");
        // May be null: the value is then sent with no range check, as there is no range to hold it
        // to.
        const ValueSlot* slot = SlotAt(filter, *index);
        auto value = ParseValue(slot, text.substr(eq + 1));
        if (!value)
            throw UsageError("--value '" + text + "': '" + text.substr(eq + 1) + "' is not " +
                             Expected(slot));
        if (const ValueSlot* v = slot)
            CheckRange(filter, *v, *value, typed.force,
                       "--value " + std::to_string(*index) +
                           (v->listed ? " (" + std::string(v->name) + ")" : std::string()));
        put(*index, *value, "--value " + std::to_string(*index));
    }

    FilterRequest request = DefaultRequest(filter);
    for (int i = 0; i < kRequestValues; ++i)
        if (given[i]) request.value[i] = *given[i];
    return request;
}

// Positions without a slot stay 0. Each used slot's position must be a valid index into the
// request's values.
FilterRequest DefaultRequest(const Effect& filter) {
    FilterRequest request{};
    request.id = filter.id;
    for (const ValueSlot& v : UsedSlots(filter)) request.value[v.position] = v.defaultValue;
    return request;
}

std::string ShownValue(const ValueSlot& slot, int32_t value) {
    if (!slot.bgrColour) return std::to_string(value);
    // Six hex digits and the closing zero need seven bytes; the mask below keeps a top byte from
    // adding more digits.
    char text[8];
    const auto rgb = static_cast<uint32_t>(SwapRedAndBlue(static_cast<uint32_t>(value))) & 0xFFFFFFu;
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(rgb));
    return text;
}

namespace {

std::string RangeAndDefault(const ValueSlot& slot) {
    const std::string range =
        slot.bgrColour ? "RRGGBB" : std::to_string(slot.min) + ".." + std::to_string(slot.max);
    return range + ", default " + ShownValue(slot, slot.defaultValue);
}

std::string Meaning(const ValueSlot& slot) {
    // The text pointer must not be null; an empty meaning adds nothing, not even the colon.
    return *slot.meaning ? ": " + std::string(slot.meaning) : std::string();
}

}  // namespace

std::string SlotSummary(const ValueSlot& slot) { return RangeAndDefault(slot) + Meaning(slot); }

std::string ParameterLine(const ValueSlot& slot) {
    const std::string position = std::to_string(slot.position);
    // A listed slot is shown as its named option, with the position added for use with --value.
    // Unlisted ones can only be shown in the --value form.
    if (slot.listed)
        return "--" + std::string(slot.name) + " " + RangeAndDefault(slot) + " (request value " +
               position + ")" + Meaning(slot);
    // A colour's name describes the request's byte order; people write RRGGBB.
    if (slot.bgrColour)
        return "--value " + position + "=RRGGBB, default " + ShownValue(slot, slot.defaultValue) +
               Meaning(slot);
    return "--value " + position + "=V (" + slot.name + ") " + RangeAndDefault(slot) +
           Meaning(slot);
}

// Slots come first in the filter's own order, shown even when they hold the default.
std::string DescribeValues(const Effect& filter, const FilterRequest& request) {
    std::string text;
    for (const ValueSlot& v : UsedSlots(filter)) {
        if (!text.empty()) text += ", ";
        const std::string value = ShownValue(v, request.value[v.position]);
        text += v.listed ? std::string(v.name) + "=" + value
                         : "value " + std::to_string(v.position) + "=" + value + " (" +
                               (v.bgrColour ? v.meaning : v.name) + ")";
    }
    // Values the person set that the filter's description does not cover.
    for (int i = 0; i < kRequestValues; ++i) {
        // A position without a slot is 0 unless someone set it, so zeros are skipped; a typed 0
        // there goes unmentioned.
        if (SlotAt(filter, i) || request.value[i] == 0) continue;
        if (!text.empty()) text += ", ";
        text += "value " + std::to_string(i) + "=" + std::to_string(request.value[i]);
    }
    return text;
}

}  // namespace imageproc
