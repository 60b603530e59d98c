/*
 * Finds effects and their value slots in the library's effect table. Results are pointers into
 * that table, not copies, and a failed search gives null. Slot searches go through UsedSlots, so
 * they agree on where an effect's slots end.
 */
#include "Effects.h"

#include <algorithm>

#include "IntegerText.h"

namespace imageproc {
namespace {

std::vector<const Effect*> EffectsListed(bool listed) {
    std::vector<const Effect*> effects;
    for (const Effect& e : kelto::kEffectInfos)
        if (e.listed == listed) effects.push_back(&e);
    return effects;
}

}  // namespace

// Stops at the first slot marked kNoValue, or at the array's end when all are in use. Slots after
// the marker are not seen.
SlotRange UsedSlots(const Effect& effect) {
    const ValueSlot* last = std::begin(effect.slots);
    while (last != std::end(effect.slots) && last->position != kelto::kNoValue) ++last;
    return {std::begin(effect.slots), last};
}

std::vector<const Effect*> ListedEffects() { return EffectsListed(true); }
std::vector<const Effect*> IdOnlyEffects() { return EffectsListed(false); }

// Names are tried before ids and only for listed effects; an unlisted effect can be reached by its
// number alone.
const Effect* FindEffect(const std::string& nameOrId) {
    for (const Effect& e : kelto::kEffectInfos)
        if (e.listed && EqualsIgnoreCase(e.name, nameOrId)) return &e;
    if (auto id = ParseInt32(nameOrId))
        for (const Effect& e : kelto::kEffectInfos)
            if (e.id == *id) return &e;
    return nullptr;
}

const ValueSlot* FindSlot(const Effect& effect, const std::string& name) {
    for (const ValueSlot& v : UsedSlots(effect))
        if (EqualsIgnoreCase(v.name, name)) return &v;
    return nullptr;
}

const ValueSlot* SlotAt(const Effect& effect, int position) {
    for (const ValueSlot& v : UsedSlots(effect))
        if (v.position == position) return &v;
    return nullptr;
}

bool IsGeometry(const Effect& effect) { return effect.kind == kelto::EffectKind::Geometry; }

// Names differing only in letter case are one parameter, kept in the spelling met first; nameless
// slots are left out.
std::vector<std::string> ParameterNames() {
    std::vector<std::string> names;
    for (const Effect* e : ListedEffects())
        for (const ValueSlot& v : UsedSlots(*e)) {
            const bool seen = std::any_of(names.begin(), names.end(), [&v](const std::string& n) {
                return EqualsIgnoreCase(n, v.name);
            });
            if (!seen && v.name[0] != '\0') names.push_back(v.name);
        }
    return names;
}

}  // namespace imageproc
