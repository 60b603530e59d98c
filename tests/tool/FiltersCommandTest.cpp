// `imageproc filters`: the listing is the catalogue the library hands out.
#include <map>

#include "JsonReader.h"
#include "ToolTestSupport.h"
#include "filters/engine/EffectTable.h"

namespace tooltest {
namespace {

// Compares what the filters command prints, as JSON and as text, with what the library reports
// about its effects. LibraryRecords gathers the catalogue through the library's own calls, Narrow
// turns its wide names into plain strings, and DefaultOf takes defaults from the effect table. The
// JSON tests check ids, names, ranges, defaults and meanings; the text test searches for each
// parameter's line, in the full listing and in the help of one filter.
std::string Narrow(const KeltoChar* text, size_t capacity) {
    std::string out;
    // Stops at the capacity as well as at a zero, so a name that fills its array without a
    // terminator is not read past its end. The cast keeps the text intact only for characters that
    // fit in a char.
    for (size_t i = 0; i < capacity && text[i]; ++i) out.push_back(static_cast<char>(text[i]));
    return out;
}

// Every record the library's catalogue functions give, by id: those that
// IRGetFilterItem hands out and those (without parameters) that only
// IRGetFilterParam finds.
std::map<int, FilterItem> LibraryRecords() {
    std::map<int, FilterItem> records;
    for (int i = 0; i < IRGetFilterCount(); ++i) {
        // A fresh zeroed record for each call, so nothing from the previous effect can remain in
        // it.
        FilterItem item{};
        if (IRGetFilterItem(i, &item)) records[item.id] = item;
    }
    // Tries the ids from -1000 to 1000 one by one; an effect found only this way with an id
    // outside that range would not be in the map.
    for (int id = -1000; id <= 1000; ++id) {
        FilterItem item{};
        // The id is looked up first, so a record already given by IRGetFilterItem is kept and not
        // fetched again.
        if (!records.count(id) && IRGetFilterParam(id, &item)) records[id] = item;
    }
    return records;
}

TEST(FiltersCommand, JsonListsExactlyTheLibraryCatalogue) {
    const std::vector<std::string> args = {"filters", "--json"};
    const ToolResult run = RunTool(args);
    ASSERT_EQ(run.exitCode, 0) << Describe(args, run);
    EXPECT_EQ(run.err, "");
    const auto json = ParseJson(run.out);
    ASSERT_TRUE(json) << run.out;

    const std::map<int, FilterItem> records = LibraryRecords();
    ASSERT_FALSE(records.empty());
    std::map<int, const Json*> listed;
    // Stores pointers into the parsed document, which stays alive and unchanged until the end of
    // the test.
    for (const Json& entry : (*json)["filters"].items) listed[entry["id"].Int()] = &entry;
    std::set<int> recordIds, listedIds;
    for (const auto& [id, item] : records) recordIds.insert(id);
    for (const auto& [id, entry] : listed) listedIds.insert(id);
    // Comparing whole sets catches both an effect the tool leaves out and one it invents.
    EXPECT_EQ(listedIds, recordIds);

    for (const auto& [id, item] : records) {
        SCOPED_TRACE("filter id " + std::to_string(id));
        // A missing id was already reported by the set comparison. Going on would make the map
        // insert a null pointer and then dereference it.
        if (!listed.count(id)) continue;
        const Json& entry = *listed[id];
        EXPECT_EQ(entry["name"].text, Narrow(item.name, 64));
        std::vector<std::string> expected, actual;
        // The index is part of the compared text because it is the request position. With slots 0
        // and 2 enabled, the tool must list values 0 and 2, not 0 and 1.
        for (int i = 0; i < 7; ++i) {
            const FilterParamInfo& p = item.params[i];
            if (p.enabled)
                expected.push_back(Narrow(p.name, 32) + " value " + std::to_string(i) + " " +
                                   std::to_string(p.min) + ".." + std::to_string(p.max));
        }
        for (const Json& p : entry["parameters"].items)
            actual.push_back(p["name"].text + " value " + std::to_string(p["value"].Int()) + " " +
                             std::to_string(p["min"].Int()) + ".." +
                             std::to_string(p["max"].Int()));
        EXPECT_EQ(actual, expected);
    }

    // The effects without a record are listed apart, by id.
    std::set<int> idOnly, unlisted;
    for (const Json& entry : (*json)["idOnly"].items) idOnly.insert(entry["id"].Int());
    for (const kelto::EffectInfo& effect : kelto::kEffectInfos)
        if (!effect.listed) unlisted.insert(effect.id);
    EXPECT_EQ(idOnly, unlisted);
    // An effect belongs to one list or the other, so an id marked as unlisted must have no record.
    for (int id : unlisted) EXPECT_FALSE(records.count(id)) << id;
    // Fixed ids keep the comparison above from passing when both sets are empty or have lost the
    // same effect.
    for (int id : {4, 304, 310, 313, 320, 321, 322, 500, 501}) EXPECT_TRUE(idOnly.count(id)) << id;
}

// The value an effect's slot at a request position defaults to.
int32_t DefaultOf(int id, int position) {
    for (const kelto::EffectInfo& effect : kelto::kEffectInfos)
        if (effect.id == id)
            for (const kelto::ValueSlot& slot : effect.slots)
                if (slot.position == position) return slot.defaultValue;
    // Marks the test as failed but lets it continue, since the fatal assertions cannot be used in
    // a function that returns a value.
    ADD_FAILURE() << "no value " << position << " for id " << id;
    return 0;
}

TEST(FiltersCommand, TextShowsEachParameterWithRangeDefaultAndRequestValue) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"filters"}, {"apply", "GaussBlur", "--help"}}) {
        const ToolResult run = RunTool(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        for (const auto& [id, item] : LibraryRecords()) {
            if (args[0] == "filters") {
                EXPECT_NE(run.out.find(Narrow(item.name, 64)), std::string::npos) << id;
            } else if (id != 3) {
                continue;
            }
            for (int i = 0; i < 7; ++i) {
                const FilterParamInfo& p = item.params[i];
                if (!p.enabled) continue;
                // Builds the line up to the colon and space before the meaning, so range, default
                // and request position are fixed while the wording of the meaning is left free.
                const std::string shown = "--" + Narrow(p.name, 32) + " " + std::to_string(p.min) +
                                          ".." + std::to_string(p.max) + ", default " +
                                          std::to_string(DefaultOf(id, i)) + " (request value " +
                                          std::to_string(i) + "): ";
                EXPECT_NE(run.out.find(shown), std::string::npos) << shown;
            }
        }
    }
}

// Every value of every effect says what it does and has a default in its range.
TEST(FiltersCommand, JsonGivesEveryValueADefaultAndAMeaning) {
    const ToolResult run = RunTool({"filters", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto json = ParseJson(run.out);
    ASSERT_TRUE(json) << run.out;
    int values = 0;
    for (const char* list : {"filters", "idOnly"})
        for (const Json& entry : (*json)[list].items)
            for (const Json& p : entry["parameters"].items) {
                SCOPED_TRACE(entry["name"].text + " " + p["name"].text);
                ++values;
                EXPECT_GT(p["meaning"].text.size(), 8u);
                // A colour's default is six hex digits. It has to leave the loop here, because
                // reading it as a decimal number would throw or give a wrong value.
                if (p["colour"].boolean) {
                    EXPECT_EQ(p["default"].text.size(), 6u);
                    continue;
                }
                // Defaults are text in the JSON even for plain numbers, so they are converted
                // before the range check.
                const int64_t value = std::stoll(p["default"].text);
                EXPECT_GE(value, p["min"].Int());
                EXPECT_LE(value, p["max"].Int());
                EXPECT_EQ(value, DefaultOf(static_cast<int>(entry["id"].Int()),
                                           static_cast<int>(p["value"].Int())));
            }
    // With empty lists the loops would check nothing and pass, so at least one value must have
    // been seen.
    EXPECT_GT(values, 0);
}

}  // namespace
}  // namespace tooltest
