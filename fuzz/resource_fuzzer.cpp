// libFuzzer target: DILoadImageFromResource on a resource table built from the
// bytes (ResourceTable.h). The table is this program's own, found through the
// null module as a host's would be. Each entry's data lies in a block of
// exactly its size, so a read past it is caught.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzInput.h"
#include "Kelto_ImageProc.h"
#include "ResourceTable.h"
#include "image/DibImage.h"

// One entry more than the fuzzer fills, for the ending entry. The address
// sanitizer would pad the table and its symbol size with a guard zone, and the
// library bounds its walk by that size, as a host's uninstrumented table has.
extern "C" {
__attribute__((visibility("default"), no_sanitize("address")))
KeltoBitmapResource KeltoBitmapResources[kelto_fuzz::kMaxResources + 1];
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kelto_fuzz::FuzzInput in(data, size);
    const int count = in.U8() % kelto_fuzz::kMaxResources + 1;
    const uint8_t flags = in.U8();
    struct Entry {
        int32_t id;
        size_t length;
    };
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i) {
        const int32_t id = static_cast<int32_t>(in.U32());
        entries.push_back({id, in.U16()});
    }
    std::vector<std::unique_ptr<uint8_t[]>> blocks;
    for (int i = 0; i < count; ++i) {
        const size_t length = std::min(entries[i].length, in.Remaining());
        blocks.emplace_back(new uint8_t[length == 0 ? 1 : length]);
        std::copy(in.Here(), in.Here() + length, blocks.back().get());
        in.Skip(length);
        KeltoBitmapResources[i] = {entries[i].id, blocks.back().get(), length};
    }
    // Without an ending entry the walk must stop at the table's own size:
    // every slot then holds data.
    const bool ended = (flags & 1) == 0;
    for (int i = count; i <= kelto_fuzz::kMaxResources; ++i)
        KeltoBitmapResources[i] = ended ? KeltoBitmapResource{0, nullptr, 0}
                                        : KeltoBitmapResource{-1, blocks[0].get(), 0};
    if (ended) KeltoBitmapResources[count] = {0, nullptr, 0};

    for (const Entry& entry : entries) {
        DibImage empty;
        DILoadImageFromResource(&empty, entry.id, nullptr);
        DibImage shaped;
        shaped.SetContent(2, 2, 8);
        // The same number in its low 16 bits names the same resource.
        DILoadImageFromResource(&shaped, entry.id ^ 0x10000, nullptr);
    }
    if (flags & 2) {
        DibImage image;
        DILoadImageFromResource(&image, static_cast<int>(in.U32()), nullptr);
    }
    for (auto& slot : KeltoBitmapResources) slot = {0, nullptr, 0};
    return 0;
}
