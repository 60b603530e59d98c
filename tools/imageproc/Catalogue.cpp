/*
 * Loads the library's filter records into FilterEntry values and answers lookups on them. Read
 * takes the indexed records first, then probes two id ranges for records the first pass did not
 * yield, and last adds the hand-written id-only effects whose ids are still free; the later steps
 * check the ids found by the earlier ones, so the order matters. Lookups are linear scans that
 * return pointers into the catalogue's own vectors, or null when nothing matches, so a result must
 * not outlive its Catalogue.
 */
#include "Catalogue.h"

#include <algorithm>
#include <cctype>

#include "IntegerText.h"
#include "Kelto_ImageProc.h"
#include "Utf.h"

namespace imageproc {
namespace {

constexpr int kRequestValues = 7;

// Ids the dispatcher serves that have no catalogue record: the meaning of
// each value is part of the library's request interface.
std::vector<FilterEntry> IdOnlyEffects() {
    // The description goes into the name field and ranged stays false, so min and max, both left
    // at 0, are not limits for these values.
    auto value = [](int index, const char* meaning) {
        FilterValue v;
        v.index = index;
        v.name = meaning;
        return v;
    };
    std::vector<FilterEntry> list;
    auto add = [&list](int32_t id, const char* label, std::vector<FilterValue> values,
                       bool inGallery = true) {
        FilterEntry e;
        e.id = id;
        e.name = label;
        e.values = std::move(values);
        e.inGallery = inGallery;
        list.push_back(std::move(e));
    };
    add(4, "DropShadow",
        {value(0, "opacity, percent"), value(3, "colour 0xBBGGRR"), value(4, "blur window"),
         value(5, "offset x"), value(6, "offset y")});
    add(304, "FlipHorizontal", {});
    add(310, "WhirlPinch", {value(3, "whirl, degrees"), value(4, "pinch, hundredths")});
    add(313, "Rotate90", {});
    add(320, "Halo", {value(0, "radius"), value(3, "centre level"), value(4, "edge level")});
    add(321, "FixedColorTone", {});
    add(322, "BevelFrame", {value(3, "frame width"), value(4, "bevel width")});
    add(500, "Resize", {value(2, "mode: 0/2 bilinear, 1 nearest, 3 bicubic"), value(3, "width"),
                        value(4, "height")},
        false);
    add(501, "Rotate", {value(1, "angle, degrees"), value(2, "smooth when not 0")}, false);
    return list;
}

FilterEntry FromRecord(const FilterItem& item) {
    FilterEntry entry;
    entry.id = item.id;
    // The length passed is the array's capacity in characters, not in bytes, hence the division by
    // the size of one element.
    entry.name = FixedUtf16ToUtf8(item.name, sizeof item.name / sizeof item.name[0]);
    entry.inCatalogue = true;
    for (int i = 0; i < kRequestValues; ++i) {
        const FilterParamInfo& p = item.params[i];
        // Skipped slots leave gaps: with only slots 0 and 3 enabled, values holds two elements
        // whose index fields are 0 and 3. Look a slot up with ValueAt, not by subscript.
        if (!p.enabled) continue;
        FilterValue v;
        v.index = i;
        v.name = FixedUtf16ToUtf8(p.name, sizeof p.name / sizeof p.name[0]);
        v.ranged = true;
        v.min = p.min;
        v.max = p.max;
        entry.values.push_back(std::move(v));
    }
    return entry;
}

}  // namespace

std::string ToLower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 may become.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    return ToLower(a) == ToLower(b);
}

const FilterValue* FilterEntry::FindValue(const std::string& wanted) const {
    for (const FilterValue& v : values)
        if (EqualsIgnoreCase(v.name, wanted)) return &v;
    return nullptr;
}

const FilterValue* FilterEntry::ValueAt(int index) const {
    for (const FilterValue& v : values)
        if (v.index == index) return &v;
    return nullptr;
}

Catalogue Catalogue::Read() {
    Catalogue catalogue;
    const int count = IRGetFilterCount();
    for (int i = 0; i < count; ++i) {
        FilterItem item{};
        if (IRGetFilterItem(i, &item)) catalogue.filters_.push_back(FromRecord(item));
    }
    // Records without parameters are found by id; the dispatcher's ranges
    // bound the search. Each goes before the first record of a larger id,
    // which keeps the catalogue's ascending order.
    auto probe = [&catalogue](int32_t id) {
        // An id that the first pass already delivered is not added a second time.
        if (catalogue.FindById(id)) return;
        FilterItem item{};
        // A record that carries another id is refused; accepting it could list one filter twice or
        // break the order.
        if (!IRGetFilterParam(id, &item) || item.id != id) return;
        FilterEntry entry = FromRecord(item);
        auto& list = catalogue.filters_;
        // With ids 1, 2 and 5 in the list, id 3 goes in before 5; when no id is larger, the entry
        // goes to the end.
        auto at = std::find_if(list.begin(), list.end(),
                               [id](const FilterEntry& e) { return e.id > id; });
        list.insert(at, std::move(entry));
    };
    for (int32_t id = 1; id <= 4; ++id) probe(id);
    for (int32_t id = 300; id <= 501; ++id) probe(id);

    // Runs after the probes, so an effect that turned out to have a record stays in filters_
    // alone.
    for (FilterEntry& entry : IdOnlyEffects())
        if (!catalogue.FindById(entry.id)) catalogue.idOnly_.push_back(std::move(entry));
    return catalogue;
}

const FilterEntry* Catalogue::FindById(int32_t id) const {
    for (const auto* list : {&filters_, &idOnly_})
        for (const FilterEntry& e : *list)
            if (e.id == id) return &e;
    return nullptr;
}

const FilterEntry* Catalogue::Find(const std::string& nameOrId) const {
    // Names are compared before the text is read as a number, and only those in filters_: an
    // id-only effect is found by its id, not its label.
    for (const FilterEntry& e : filters_)
        if (EqualsIgnoreCase(e.name, nameOrId)) return &e;
    if (auto id = ParseInt32(nameOrId)) return FindById(*id);
    return nullptr;
}

std::vector<std::string> Catalogue::ParameterNames() const {
    std::vector<std::string> names;
    for (const FilterEntry& e : filters_)
        for (const FilterValue& v : e.values) {
            // The first spelling met is kept: "Radius" followed by "radius" yields just "Radius".
            const bool seen = std::any_of(names.begin(), names.end(), [&v](const std::string& n) {
                return EqualsIgnoreCase(n, v.name);
            });
            if (!seen && !v.name.empty()) names.push_back(v.name);
        }
    return names;
}

}  // namespace imageproc
