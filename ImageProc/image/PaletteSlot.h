// The slot in which an image keeps the palette the device layer makes for it.
//
// Drawing and converting only read an image, so several threads may draw one
// image at once and all ask for its palette. The first to ask makes it while
// the others wait for it; all get the same palette, and it is made once for
// the image. Emptying and exchanging the slot belong to operations that change
// the image and are not run beside readers.
#pragma once

#include <atomic>
#include <memory>

namespace kelto {

// A palette object made by the device layer from an image's colour table. The
// image owns it and drops it when it is re-shaped, released or destroyed.
class PlatformPalette {
public:
    virtual ~PlatformPalette() = default;
};

class PaletteSlot {
public:
    PaletteSlot() = default;
    PaletteSlot(const PaletteSlot&) = delete;
    PaletteSlot& operator=(const PaletteSlot&) = delete;
    ~PaletteSlot() { Reset(); }

    PlatformPalette* Get() const { return palette_.load(std::memory_order_acquire); }

    // The palette, made by make() (a std::unique_ptr<PlatformPalette> or
    // null) when there is none yet. A null result leaves the slot empty.
    template <class Make>
    PlatformPalette* GetOrMake(Make make) {
        if (PlatformPalette* existing = Get()) return existing;
        // Making a palette takes microseconds, so waiting is a short spin.
        while (making_.exchange(true, std::memory_order_acquire)) {
        }
        struct Unlock {
            std::atomic<bool>& flag;
            ~Unlock() { flag.store(false, std::memory_order_release); }
        } unlock{making_};
        PlatformPalette* palette = palette_.load(std::memory_order_acquire);
        if (palette == nullptr) {
            palette = std::unique_ptr<PlatformPalette>(make()).release();
            palette_.store(palette, std::memory_order_release);
        }
        return palette;
    }

    void Reset() { delete palette_.exchange(nullptr, std::memory_order_acq_rel); }

    void Swap(PaletteSlot& other) {
        PlatformPalette* mine = palette_.load(std::memory_order_relaxed);
        palette_.store(other.palette_.load(std::memory_order_relaxed), std::memory_order_relaxed);
        other.palette_.store(mine, std::memory_order_relaxed);
    }

private:
    std::atomic<PlatformPalette*> palette_{nullptr};
    std::atomic<bool> making_{false};
};

}  // namespace kelto
