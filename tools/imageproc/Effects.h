// The library's effect table as the tool reads it: names, request values,
// ranges and defaults of every effect, listed in the catalogue or reached by id.
#pragma once

#include <string>
#include <vector>

#include "LetterCase.h"
#include "filters/engine/EffectTable.h"

namespace imageproc {

using Effect = kelto::EffectInfo;
using kelto::ValueSlot;

// The slots an effect uses, for range-for.
struct SlotRange {
    const ValueSlot* first;
    const ValueSlot* last;
    const ValueSlot* begin() const { return first; }
    const ValueSlot* end() const { return last; }
};
SlotRange UsedSlots(const Effect& effect);

// The catalogue's effects, and those reached by id only, in id order.
std::vector<const Effect*> ListedEffects();
std::vector<const Effect*> IdOnlyEffects();

// By catalogue name (any letter case) or by a decimal id, which reaches the
// effects reached by id only too.
const Effect* FindEffect(const std::string& nameOrId);

const ValueSlot* FindSlot(const Effect& effect, const std::string& name);  // any letter case
const ValueSlot* SlotAt(const Effect& effect, int position);

// Effects that re-shape the picture rather than show a filter (resize, rotate).
bool IsGeometry(const Effect& effect);

// Every distinct parameter name of the catalogue.
std::vector<std::string> ParameterNames();

}  // namespace imageproc
