// UTF-16 file names to the narrow names the file functions take.
#include <gtest/gtest.h>

#include <string>

#include "Utf16Text.h"
#include "platform/FileName.h"

namespace {

// For a refused name utf8 is empty, because the test also checks what the output holds after a
// refusal.
struct NameCase {
    std::u16string utf16;
    bool accepted;
    std::string utf8;
};

class FileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNames, ConvertOrRefuse) {
    const NameCase& c = GetParam();
    kelto::FileName name;
    ASSERT_EQ(c.accepted, kelto::ToFileName(ToKelto(c.utf16).c_str(), &name));
    // This runs after refusals too: the output must then be an empty string of length 0, with no
    // partly converted text in it.
    EXPECT_EQ(c.utf8, std::string(name.c_str()));
    EXPECT_EQ(c.utf8.size(), name.length);
}

// The limit counts UTF-8 bytes, not UTF-16 units: 1023 pass and 1024 fail, so 1021 letters plus a
// two-byte character just fit. The pair D83D DE00 gives one four-byte character, while either half
// alone is refused, also at the end of the name.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileNames,
    ::testing::Values(
        NameCase{u"/tmp/a.png", true, "/tmp/a.png"},
        NameCase{u"\u00e9\u20ac", true, "\xC3\xA9\xE2\x82\xAC"},
        NameCase{u"\U0001F600", true, "\xF0\x9F\x98\x80"},
        NameCase{u"", false, ""},
        NameCase{std::u16string(u"a") + char16_t(0xD800) + u"b", false, ""},
        NameCase{std::u16string(u"a") + char16_t(0xD83D), false, ""},
        NameCase{std::u16string(u"a") + char16_t(0xDE00) + u"b", false, ""},
        NameCase{std::u16string(1023, u'x'), true, std::string(1023, 'x')},
        NameCase{std::u16string(1024, u'x'), false, ""},
        // 1022 bytes plus a two-byte character: one byte over.
        NameCase{std::u16string(1022, u'x') + u"\u00e9", false, ""},
        NameCase{std::u16string(1021, u'x') + u"\u00e9", true, std::string(1021, 'x') + "\xC3\xA9"}));

TEST(FileNamesNull, NullIsRefused) {
    kelto::FileName name;
    EXPECT_FALSE(kelto::ToFileName(nullptr, &name));
}

}  // namespace
