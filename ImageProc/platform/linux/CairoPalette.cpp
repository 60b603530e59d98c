// Logical palettes on cairo: cairo draws in true colour and has no palettes,
// so a palette is our own copy of its description and selecting it into a
// context changes nothing.
#include <algorithm>
#include <new>
#include <vector>

#include "platform/DevicePlatform.h"

namespace kelto {
namespace {

class CairoPalette final : public DevicePalette {
public:
    explicit CairoPalette(std::vector<DevicePaletteEntry> entries)
        : entries_(std::move(entries)) {}

    int GetEntries(int first, int count, DevicePaletteEntry* out) const override {
        const int64_t size = static_cast<int64_t>(entries_.size());
        if (!out || first < 0 || count <= 0 || first >= size) return 0;
        const int n = static_cast<int>(std::min<int64_t>(count, size - first));
        std::copy_n(entries_.begin() + first, n, out);
        return n;
    }

    int EntryCount() const override { return static_cast<int>(entries_.size()); }

private:
    std::vector<DevicePaletteEntry> entries_;
};

}  // namespace

std::unique_ptr<DevicePalette> CreateDevicePalette(const DevicePaletteDescription& description) {
    if (description.version != kDevicePaletteVersion || description.entryCount == 0)
        return nullptr;
    try {
        std::vector<DevicePaletteEntry> entries(description.entries,
                                                description.entries + description.entryCount);
        return std::unique_ptr<DevicePalette>(new CairoPalette(std::move(entries)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

DevicePaletteSelection::DevicePaletteSelection(HDC dc, const DevicePalette&)
    : dc_(dc), previous_(nullptr) {}

DevicePaletteSelection::~DevicePaletteSelection() = default;

}  // namespace kelto
