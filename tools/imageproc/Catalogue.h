// The library's filter catalogue as read at run time, together with the
// effects that the library serves by id only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace imageproc {

// One request value a filter reads.
struct FilterValue {
    int index = 0;            // position in FilterRequest::value
    std::string name;         // catalogue name, or a description for id-only effects
    bool ranged = false;      // true when the catalogue offers a range
    int32_t min = 0;
    int32_t max = 0;
};

struct FilterEntry {
    int32_t id = 0;
    std::string name;         // catalogue name, or a label for id-only effects
    bool inCatalogue = false;
    bool inGallery = true;    // an effect, not one of the geometry requests
    std::vector<FilterValue> values;

    const FilterValue* FindValue(const std::string& name) const;  // any letter case
    const FilterValue* ValueAt(int index) const;
};

class Catalogue {
public:
    // Reads the records through IRGetFilterCount, IRGetFilterItem and, for
    // records without parameters (which IRGetFilterItem does not hand out),
    // IRGetFilterParam over the ids the dispatcher serves.
    static Catalogue Read();

    const std::vector<FilterEntry>& Filters() const { return filters_; }
    const std::vector<FilterEntry>& IdOnly() const { return idOnly_; }

    // By catalogue name (any letter case) or by a decimal id, which reaches
    // the id-only effects too.
    const FilterEntry* Find(const std::string& nameOrId) const;
    const FilterEntry* FindById(int32_t id) const;

    // Every distinct parameter name of the catalogue.
    std::vector<std::string> ParameterNames() const;

private:
    std::vector<FilterEntry> filters_;
    std::vector<FilterEntry> idOnly_;
};

bool EqualsIgnoreCase(const std::string& a, const std::string& b);
std::string ToLower(std::string text);

}  // namespace imageproc
