// GIF through giflib: the first frame, placed on the logical screen, as 8-bit
// indices. giflib reports errors by results, so plain owners suffice.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "platform/linux/LinuxBitmap.h"
#include "platform/linux/MemoryInput.h"

namespace kelto::platform {
namespace {

// giflib's read callback: UserData is the MemoryInput given to DGifOpen, and a negative count is
// taken as zero.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int n) {
    auto* in = static_cast<MemoryInput*>(gif->UserData);
    return static_cast<int>(in->ReadSome(out, n < 0 ? 0 : static_cast<uint64_t>(n)));
}

// giflib keeps the address of in, so a reader must stay where it was built. gif is null when
// opening fails, which callers test before use.
struct GifReader {
    MemoryInput in;
    GifFileType* gif = nullptr;
    GifReader(const uint8_t* data, size_t size) : in{data, size, 0} {
        int error = 0;
        gif = DGifOpen(&in, ReadFromMemory, &error);
    }
    ~GifReader() {
        int error = 0;
        if (gif) DGifCloseFile(gif, &error);
    }
};

// Reads records up to the first image's descriptor, noting the transparent
// index of a graphic control block before it (-1 without one).
bool ReadToFirstImage(GifFileType* gif, int* transparent) {
    *transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
        if (type == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif) != GIF_ERROR;
        // The trailer ends up here too, so a file without an image fails.
        if (type != EXTENSION_RECORD_TYPE) return false;
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
        // block[0] is the length of the sub-block and its data starts at block + 1, so the length
        // is tested before the four control bytes are parsed.
        if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
            GraphicsControlBlock control{};
            if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                *transparent = control.TransparentColor;
        }
        // The remaining sub-blocks must be drained before the next record can be read; a null
        // block marks the end of the extension.
        while (block != nullptr)
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
}

struct Layout {
    int width, height;           // the picture: the logical screen
    int left, top, frameWidth, frameHeight;
    int transparent;
    int fill;                    // index of the pixels the frame leaves uncovered
    const ColorMapObject* colours;
};

// Works out where the frame sits and which colours it uses. The colour map still belongs to gif,
// so the layout must not outlive its GifReader.
bool LayOut(GifFileType* gif, int transparent, Layout* out) {
    const GifImageDesc& d = gif->Image;
    out->left = d.Left;
    out->top = d.Top;
    out->frameWidth = d.Width;
    out->frameHeight = d.Height;
    out->width = gif->SWidth;
    out->height = gif->SHeight;
    // A screen without a size is replaced by one reaching to the frame's far edges: left 10 and
    // width 20 give a width of 30.
    if (out->width <= 0 || out->height <= 0) {
        out->width = d.Left + d.Width;
        out->height = d.Top + d.Height;
    }
    // The frame's own colour map wins over the global one.
    out->colours = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (out->colours == nullptr || out->colours->ColorCount <= 0 || d.Width < 0 || d.Height < 0)
        return false;
    // An index outside the map counts as no transparency: 200 in a map of 128 colours becomes -1.
    // The fill then falls back to the background index, and to 0 if that is outside the map as
    // well.
    out->transparent = transparent < out->colours->ColorCount ? transparent : -1;
    out->fill = out->transparent >= 0 ? out->transparent
                : gif->SBackGroundColor < out->colours->ColorCount ? gif->SBackGroundColor
                                                                   : 0;
    return true;
}

bool Matches(const uint8_t* data, size_t size) {
    return size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0);
}

// Stops at the first image's descriptor, so no pixels are decoded. The palette entries are
// 0xAARRGGBB, and the transparent one keeps its colour but gets alpha 0.
bool Probe(const uint8_t* data, size_t size, PictureInfo* info) {
    GifReader reader(data, size);
    int transparent = -1;
    Layout layout{};
    if (!reader.gif || !ReadToFirstImage(reader.gif, &transparent) ||
        !LayOut(reader.gif, transparent, &layout))
        return false;
    info->format = PixelFormat::Indexed8;
    info->width = layout.width;
    info->height = layout.height;
    const ColorMapObject* map = layout.colours;
    for (int i = 0; i < map->ColorCount && i < 256; ++i) {
        const GifColorType& c = map->Colors[i];
        const uint32_t alpha = i == layout.transparent ? 0u : 0xFF000000u;
        info->palette.push_back(alpha | (uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue);
    }
    return true;
}

// Parses the data again from the start, independently of Probe, and refuses a layout whose size
// differs from info, because the loops below write info.width by info.height pixels.
bool Read(const uint8_t* data, size_t size, const PictureInfo& info, PixelFormat format,
          uint8_t* top, ptrdiff_t stride) {
    GifReader reader(data, size);
    int transparent = -1;
    Layout layout{};
    if (!reader.gif || !ReadToFirstImage(reader.gif, &transparent) ||
        !LayOut(reader.gif, transparent, &layout) || layout.width != info.width ||
        layout.height != info.height)
        return false;
    const bool argb = format == PixelFormat::Argb32;
    const std::vector<uint32_t> lookup = LookupTable(info.palette);
    const size_t width = static_cast<size_t>(info.width);
    // The whole picture is filled first, since the frame may cover only part of it; the frame's
    // rows then overwrite their share.
    for (int y = 0; y < info.height; ++y) {
        uint8_t* row = top + y * stride;
        if (argb)
            for (size_t x = 0; x < width; ++x) std::memcpy(row + 4 * x, &lookup[layout.fill], 4);
        else
            std::memset(row, layout.fill, width);
    }

    // The visible part of each frame row; the frame may reach past the screen.
    const int firstX = std::clamp(layout.left, 0, info.width);
    // On a screen 100 wide, a frame at left 90 with width 20 gives firstX 90 and endX 100, so 10
    // pixels of each row are copied. A frame wholly to the right gives firstX equal to endX and
    // nothing is copied.
    const int endX = static_cast<int>(std::clamp<int64_t>(
        int64_t{layout.left} + layout.frameWidth, 0, info.width));
    // The extra element keeps the buffer from being empty when the frame has no width.
    std::vector<GifPixelType> line(static_cast<size_t>(layout.frameWidth) + 1);
    // Interlaced rows are stored in four passes. For 10 rows the order is 0, 8, then 4, then 2, 6,
    // then 1, 3, 5, 7, 9.
    static const int kPassStart[] = {0, 4, 2, 1};
    static const int kPassStep[] = {8, 8, 4, 2};
    const bool interlaced = reader.gif->Image.Interlace;
    const int passes = interlaced ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = interlaced ? kPassStart[pass] : 0;
        const int step = interlaced ? kPassStep[pass] : 1;
        for (int r = start; r < layout.frameHeight; r += step) {
            // Rows below the screen are decoded as well, because each call yields the next stored
            // row and none can be skipped.
            if (layout.frameWidth > 0 &&
                DGifGetLine(reader.gif, line.data(), layout.frameWidth) == GIF_ERROR)
                return false;
            const int64_t y = int64_t{layout.top} + r;
            if (y >= info.height || endX <= firstX) continue;
            uint8_t* row = top + static_cast<ptrdiff_t>(y) * stride;
            // Must follow the visibility test: for a frame starting beyond the right edge this
            // offset would be negative.
            const GifPixelType* visible = line.data() + (firstX - layout.left);
            if (argb)
                for (int x = firstX; x < endX; ++x)
                    std::memcpy(row + 4 * x, &lookup[visible[x - firstX]], 4);
            else
                std::memcpy(row + firstX, visible, static_cast<size_t>(endX - firstX));
        }
    }
    return true;
}

// Encoding: an exact palette for up to 256 colours, else the 6 x 6 x 6 cube.

int WriteToFile(GifFileType* gif, const GifByteType* data, int n) {
    // giflib compares the result with n, so 0 reports a failed write.
    return static_cast<OutputFile*>(gif->UserData)->Write(data, static_cast<size_t>(n)) ? n : 0;
}

// Pixels lie in memory as blue, green, red, alpha; alpha is dropped. Bytes 10 20 30 in hex give
// 0x302010.
inline uint32_t ColourAt(const uint8_t* p) {
    return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

// Open addressing over 0xRRGGBB keys, for at most 257 colours.
class ColourIndex {
public:
    // The colour's index, adding it when there is room; -1 once 256 are taken.
    int Find(uint32_t colour) {
        // The product wraps at 32 bits and the shift keeps its top 10 bits, a slot from 0 to 1023;
        // colour 1 lands in slot 632. The shift has to change together with kSlots.
        size_t slot = (colour * 2654435761u) >> 22;
        for (;;) {
            // Keys are stored as colour + 1 so that black is not mistaken for an empty slot.
            if (keys_[slot] == 0) {
                // Colours already present are still found when the table is full; only a new one
                // gets here. With at most 256 of 1024 slots taken, probing always meets an empty
                // slot.
                if (colours_.size() == 256) return -1;
                keys_[slot] = colour + 1;
                values_[slot] = static_cast<uint8_t>(colours_.size());
                colours_.push_back(colour);
                return values_[slot];
            }
            if (keys_[slot] == colour + 1) return values_[slot];
            // The mask wraps the probe around, which needs kSlots to be a power of two.
            slot = (slot + 1) & (kSlots - 1);
        }
    }
    const std::vector<uint32_t>& Colours() const { return colours_; }

private:
    static constexpr size_t kSlots = 1024;
    uint32_t keys_[kSlots] = {};
    uint8_t values_[kSlots] = {};
    std::vector<uint32_t> colours_;
};

// Rounds each channel to the nearest of the levels 0, 51, ... 255: 25 goes to level 0 and 26 to
// level 1. Red 255, green 128, blue 0 give levels 5, 3, 0 and index 5 * 36 + 3 * 6 = 198.
inline uint8_t CubeIndex(const uint8_t* p) {
    return static_cast<uint8_t>(((p[2] + 25) / 51) * 36 + ((p[1] + 25) / 51) * 6 + (p[0] + 25) / 51);
}

struct MapOwner {
    ColorMapObject* map;
    ~MapOwner() { GifFreeMapObject(map); }
};

struct GifWriter {
    GifFileType* gif = nullptr;
    bool closed = false;
    explicit GifWriter(OutputFile& out) {
        int error = 0;
        gif = EGifOpen(&out, WriteToFile, &error);
    }
    // Writes the trailer; false when that fails.
    bool Close() {
        int error = 0;
        // Set before the call, so the destructor does not close a second time even when closing
        // fails.
        closed = true;
        return EGifCloseFile(gif, &error) == GIF_OK;
    }
    ~GifWriter() {
        int error = 0;
        if (gif && !closed) EGifCloseFile(gif, &error);
    }
};

}  // namespace

const Decoder kGifDecoder = {Matches, Probe, Read};

bool EncodeGif(ArgbRows& rows, OutputFile& out) {
    const int width = rows.Width();
    const int height = rows.Height();
    // GIF stores its dimensions in 16 bits.
    if (width > 0xFFFF || height > 0xFFFF) return false;

    std::unique_ptr<ColourIndex> index(new ColourIndex);
    bool exact = true;
    for (int y = 0; y < height && exact; ++y) {
        const uint8_t* row = rows.Row(y);
        // No 24-bit colour equals this value, so the first pixel of each row is always looked up;
        // after that, runs of one colour skip the lookup.
        uint32_t last = ~0u;
        for (int x = 0; x < width; ++x) {
            const uint32_t c = ColourAt(row + 4 * x);
            if (c == last) continue;
            if (index->Find(c) < 0) {
                exact = false;
                break;
            }
            last = c;
        }
    }

    GifColorType colours[256] = {};
    int mapSize = 256;
    if (exact) {
        const std::vector<uint32_t>& used = index->Colours();
        // giflib accepts only map sizes that are powers of two: 5 colours give 8 entries, the
        // unused ones staying black.
        mapSize = 2;
        while (mapSize < static_cast<int>(used.size())) mapSize *= 2;
        for (size_t i = 0; i < used.size(); ++i)
            colours[i] = {static_cast<GifByteType>(used[i] >> 16),
                          static_cast<GifByteType>(used[i] >> 8),
                          static_cast<GifByteType>(used[i])};
    } else {
        // The inverse of CubeIndex: entry 198 becomes 255, 153, 0. Entries 216 to 255 stay black
        // and are not used.
        for (int i = 0; i < 216; ++i)
            colours[i] = {static_cast<GifByteType>(i / 36 * 51),
                          static_cast<GifByteType>(i / 6 % 6 * 51),
                          static_cast<GifByteType>(i % 6 * 51)};
    }
    MapOwner map{GifMakeMapObject(mapSize, colours)};
    GifWriter writer(out);
    if (!map.map || !writer.gif ||
        EGifPutScreenDesc(writer.gif, width, height, 8, 0, map.map) == GIF_ERROR ||
        EGifPutImageDesc(writer.gif, 0, 0, width, height, false, nullptr) == GIF_ERROR)
        return false;
    std::vector<GifPixelType> line(static_cast<size_t>(width));
    // Second pass over the rows. In the exact case each colour was added by the first pass, so
    // Find cannot return -1 here.
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rows.Row(y);
        if (exact)
            for (int x = 0; x < width; ++x)
                line[x] = static_cast<GifPixelType>(index->Find(ColourAt(row + 4 * x)));
        else
            for (int x = 0; x < width; ++x) line[x] = CubeIndex(row + 4 * x);
        if (EGifPutLine(writer.gif, line.data(), width) == GIF_ERROR) return false;
    }
    // Closing still writes data, so its result decides success; the earlier returns leave closing
    // to the destructor.
    return writer.Close();
}

}  // namespace kelto::platform
