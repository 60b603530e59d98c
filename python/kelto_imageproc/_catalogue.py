"""The filter catalogue as the library hands it out, plus the effects it serves by id only."""
import ctypes
import functools

from ._arguments import int32
from ._effects import ID_ONLY
from ._library import FilterItem, FilterRequest, lib

REQUEST_VALUES = 7


class Value:
    """One request value a filter reads: its slot, keyword name and, when listed, range."""

    def __init__(self, index, name, minimum=None, maximum=None, description=None):
        self.index = index
        self.name = name
        self.minimum = minimum
        self.maximum = maximum
        self.description = description

    @property
    def ranged(self):
        return self.minimum is not None

    def default(self):
        # The tool's rule: 0, moved into the range when the range excludes it.
        if not self.ranged:
            return 0
        low, high = sorted((self.minimum, self.maximum))
        return min(max(0, low), high)


class Filter:
    def __init__(self, filter_id, name, values, in_catalogue):
        self.id = filter_id
        self.name = name
        self.values = values
        self.in_catalogue = in_catalogue

    def as_dict(self):
        parameters = []
        for v in self.values:
            entry = {"name": v.name, "value": v.index}
            if v.ranged:
                entry["min"] = v.minimum
                entry["max"] = v.maximum
            if v.description:
                entry["description"] = v.description
            parameters.append(entry)
        return {"id": self.id, "name": self.name, "parameters": parameters,
                "catalogue": self.in_catalogue}

    def value_named(self, name):
        wanted = name.lower()
        for v in self.values:
            if v.name.lower() == wanted:
                return v
        return None

    def value_at(self, index):
        for v in self.values:
            if v.index == index:
                return v
        return None

    def request(self, parameters):
        """A FilterRequest from keyword parameters: catalogue names in any letter
        case, or value0 ... value6 for a request value by position."""
        given = {}
        for key, raw in parameters.items():
            value = self.value_named(key)
            index = value.index if value else _positional_index(key)
            if index is None:
                names = ", ".join(v.name for v in self.values) or "none"
                raise TypeError(f"{self.name}: no parameter {key!r} (its parameters: {names}; "
                                "value0 to value6 set request values by position)")
            if index in given:
                raise TypeError(f"{self.name}: {key!r} sets request value {index} again")
            number = int32(self.name, key, raw)
            value = value or self.value_at(index)
            if value is not None and value.ranged and not (
                    value.minimum <= number <= value.maximum):
                raise ValueError(f"{self.name}: {value.name} {number} is out of range "
                                 f"{value.minimum}..{value.maximum}")
            given[index] = number
        request = FilterRequest()
        request.id = self.id
        for v in self.values:
            request.value[v.index] = v.default()
        for index, number in given.items():
            request.value[index] = number
        return request


def _positional_index(key):
    lowered = key.lower()
    if lowered.startswith("value") and lowered[5:].isdigit():
        index = int(lowered[5:])
        if index < REQUEST_VALUES:
            return index
    return None


def _utf16(units):
    data = bytes(ctypes.string_at(ctypes.addressof(units), ctypes.sizeof(units)))
    text = data.decode("utf-16-le", errors="replace")
    return text.split("\0", 1)[0]


def _from_record(item):
    values = [Value(i, _utf16(p.name), p.min, p.max)
              for i, p in enumerate(item.params) if p.enabled]
    return Filter(item.id, _utf16(item.name), values, True)


@functools.lru_cache(maxsize=None)
def catalogue():
    """Every filter: the catalogue's records in its order, then the id-only effects."""
    listed = []
    for index in range(lib.IRGetFilterCount()):
        item = FilterItem()
        if lib.IRGetFilterItem(index, ctypes.byref(item)):
            listed.append(_from_record(item))
    # Records without parameters are handed out by id only; the dispatcher's
    # id ranges bound the search, and each takes its place in id order.
    known = {f.id for f in listed}
    for filter_id in list(range(1, 5)) + list(range(300, 502)):
        item = FilterItem()
        if filter_id in known or not lib.IRGetFilterParam(filter_id, ctypes.byref(item)):
            continue
        if item.id != filter_id:
            continue
        at = next((i for i, f in enumerate(listed) if f.id > filter_id), len(listed))
        listed.insert(at, _from_record(item))
        known.add(filter_id)
    # The ids the dispatcher serves without a catalogue record: the C interface
    # carries no names for them, the library's effect table does (_effects.py).
    for filter_id, name, values in ID_ONLY:
        if filter_id not in known:
            listed.append(Filter(filter_id, name,
                                 [Value(i, n, description=d) for i, n, d in values], False))
    return tuple(listed)


def find(name_or_id):
    if isinstance(name_or_id, str):
        wanted = name_or_id.lower()
        for f in catalogue():
            if f.name.lower() == wanted:
                return f
        raise ValueError(f"filter: no filter named {name_or_id!r}")
    filter_id = int32("filter", "id", name_or_id)
    for f in catalogue():
        if f.id == filter_id:
            return f
    raise ValueError(f"filter: no filter with id {filter_id}")


def filters():
    """The filters as dicts: id, name, parameters (name, request value, and min/max
    where the catalogue gives a range), and whether the catalogue lists it."""
    return [f.as_dict() for f in catalogue()]
