// How the resource fuzzer reads its bytes as a module's table of bitmap
// resources; the seed maker writes its seeds the same way.
//
//   count (1 byte, entries = count % kMaxResources + 1), flags (1 byte: bit 0
//   leaves out the ending entry, bit 1 looks up a number no entry has),
//   then per entry its number (4 bytes) and the length of its data (2 bytes),
//   then the data of each entry, one after the other (cut short where the
//   bytes run out).
#pragma once

#include <cstdint>
#include <vector>

namespace kelto_fuzz {

constexpr int kMaxResources = 6;

struct ResourceSeed {
    int32_t id;
    std::vector<uint8_t> data;
};

inline std::vector<uint8_t> EncodeResourceTable(const std::vector<ResourceSeed>& entries,
                                                uint8_t flags) {
    std::vector<uint8_t> out;
    out.push_back(static_cast<uint8_t>(entries.size() - 1));
    out.push_back(flags);
    for (const ResourceSeed& e : entries) {
        const uint32_t id = static_cast<uint32_t>(e.id);
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(id >> (8 * k)));
        out.push_back(static_cast<uint8_t>(e.data.size()));
        out.push_back(static_cast<uint8_t>(e.data.size() >> 8));
    }
    for (const ResourceSeed& e : entries) out.insert(out.end(), e.data.begin(), e.data.end());
    return out;
}

}  // namespace kelto_fuzz
