// The filter catalogue as hosts read it through the exported functions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Kelto_ImageProc.h"

namespace {

// One parameter of a record. The position is its slot among the seven 76-byte descriptors that
// follow the 132-byte head: 132 + 7 * 76 = 664.
struct Param {
    int position;
    std::u16string name;
    int min, max;
};

struct Record {
    int id;
    std::u16string name;
    // Marks a record whose slot 0 is disabled and unnamed but still carries a maximum of 255. Such
    // records list no parameter at position 0, so the two never write the same bytes.
    bool blankFirst;
    std::vector<Param> params;
};

// The published catalogue, written out independently of the library's table.
const std::vector<Record>& Expected() {
    // The order counts: a record's place in this list is the index given to IRGetFilterItem, while
    // the ids have gaps.
    static const std::vector<Record> records = {
        {1, u"ZoomBlur", false, {{0, u"Depth", 0, 255}}},
        {2, u"MotionBlur", false, {{0, u"Depth", 0, 50}, {3, u"Direction", 0, 1}}},
        {3, u"GaussBlur", false, {{0, u"Radius", 1, 60}}},
        {300, u"Invert", false, {}},
        {301, u"GrayScale", false, {}},
        {302, u"Threshold", false, {{0, u"Depth", 0, 255}}},
        {303, u"FlipVertical", false, {}},
        {305, u"Emboss", false, {{0, u"Depth", 1, 20}}},
        {306, u"Splash", false, {{0, u"Depth", 0, 60}}},
        {307, u"Mosaic", false, {{0, u"Depth", 1, 60}}},
        {308, u"OilPaint", false, {{0, u"Depth", 0, 10}}},
        {309, u"Add3dGrid", true, {{3, u"GridSize", 3, 255}, {4, u"GridDepth", 1, 255}}},
        {311, u"GradientRadial", false, {}},
        {312, u"Gamma", false, {{0, u"Depth", 1, 10}}},
        {314, u"Ribbon", true, {{3, u"swing", 1, 100}, {4, u"frequency", 1, 255}}},
        {315, u"Halftone", false, {}},
        {316, u"Brightness", true, {{3, u"brightness", -100, 100}}},
        {317, u"Contrast", true, {{3, u"balance", -100, 100}}},
        {318, u"ColorTone", true,
         {{3, u"R_Value", 0, 255}, {4, u"G_Value", 0, 255}, {5, u"B_Value", 0, 255}}},
        {319, u"HueSaturation", true, {{3, u"Hue", -180, 180}, {4, u"Saturation", -100, 100}}},
    };
    return records;
}

// The 664 little-endian bytes of a record.
std::vector<uint8_t> Bytes(const Record& r) {
    // The zero fill supplies the text terminators, the unused slots and the minimum of a blank
    // first slot.
    std::vector<uint8_t> out(664, 0);
    auto put32 = [&](size_t at, int32_t v) {
        // The value is made unsigned before shifting, so a minimum of -100 is 0xFFFFFF9C and is
        // stored as 9C FF FF FF.
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(uint32_t(v) >> (8 * i));
    };
    auto putText = [&](size_t at, const std::u16string& s) {
        for (size_t i = 0; i < s.size(); ++i) {
            out[at + 2 * i] = static_cast<uint8_t>(s[i] & 0xFF);
            out[at + 2 * i + 1] = static_cast<uint8_t>(s[i] >> 8);
        }
    };
    put32(0, r.id);
    putText(4, r.name);
    if (r.blankFirst) put32(132 + 68, 255);
    for (const Param& p : r.params) {
        // Position 3 starts at 132 + 3 * 76 = 360, with its name at 364, maximum at 428 and
        // minimum at 432. The maximum comes first, the reverse of Param.
        const size_t at = 132 + 76 * static_cast<size_t>(p.position);
        put32(at, 1);
        putText(at + 4, p.name);
        put32(at + 68, p.max);
        put32(at + 72, p.min);
    }
    return out;
}

// The raw memory of the library's struct, which equals the hand-built bytes only if its size and
// field offsets match them exactly.
std::vector<uint8_t> Bytes(const FilterItem& item) {
    std::vector<uint8_t> out(sizeof item);
    std::memcpy(out.data(), &item, sizeof item);
    return out;
}

TEST(Catalogue, CountIsTwenty) { EXPECT_EQ(IRGetFilterCount(), 20); }

TEST(Catalogue, EveryRecordByteForByte) {
    const auto& expected = Expected();
    ASSERT_EQ(expected.size(), 20u);
    for (int index = 0; index < 20; ++index) {
        const Record& r = expected[index];
        FilterItem item;
        // With a non-zero filler, a byte the library fails to write shows up as a mismatch against
        // the zeros expected there.
        std::memset(&item, 0xCD, sizeof item);
        ASSERT_EQ(IRGetFilterParam(r.id, &item), 1) << r.id;
        EXPECT_EQ(Bytes(item), Bytes(r)) << "record " << index;

        std::memset(&item, 0xCD, sizeof item);
        const int result = IRGetFilterItem(index, &item);
        // A record without parameters is refused by index, although the call by id above has just
        // returned it.
        if (r.params.empty()) {
            EXPECT_EQ(result, 0) << index;
        } else {
            ASSERT_EQ(result, 1) << index;
            EXPECT_EQ(Bytes(item), Bytes(r)) << "record " << index;
        }
    }
}

TEST(Catalogue, BrightnessDescriptors) {
    FilterItem item;
    ASSERT_EQ(IRGetFilterItem(16, &item), 1);
    EXPECT_EQ(item.params[0].enabled, 0);
    EXPECT_EQ(item.params[0].name[0], 0);
    EXPECT_EQ(item.params[0].max, 255);
    EXPECT_EQ(item.params[0].min, 0);
    EXPECT_EQ(item.params[3].enabled, 1);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(item.params[3].name)),
              u"brightness");
    EXPECT_EQ(item.params[3].max, 100);
    EXPECT_EQ(item.params[3].min, -100);
}

TEST(Catalogue, OutOfRangeIndicesAndUnknownIdsLeaveOutUntouched) {
    FilterItem item;
    std::memset(&item, 0xAB, sizeof item);
    const std::vector<uint8_t> untouched = Bytes(item);
    // 20 is the first index past the end, and 304 falls in the gap between the listed ids 303 and
    // 305.
    for (int index : {-1, 20, INT32_MIN, INT32_MAX}) EXPECT_EQ(IRGetFilterItem(index, &item), 0);
    for (int id : {304, 4, 500, 0, -1, 320}) EXPECT_EQ(IRGetFilterParam(id, &item), 0);
    EXPECT_EQ(Bytes(item), untouched);
    // Index 0 and id 300 both succeed with a real output, so the null pointer alone causes these
    // refusals.
    EXPECT_EQ(IRGetFilterItem(0, nullptr), 0);
    EXPECT_EQ(IRGetFilterParam(300, nullptr), 0);
}

}  // namespace
