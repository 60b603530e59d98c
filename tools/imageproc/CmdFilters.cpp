// imageproc filters [--json]
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "Context.h"
#include "Effects.h"
#include "FilterRequestBuilder.h"
#include "TextEscape.h"

namespace imageproc {
namespace {

// The id is right-aligned in five columns, so id 4 and id 304 line up, and the parameter lines are
// indented by nine to stand under the names.
void PrintEffects(const std::vector<const Effect*>& effects) {
    for (const Effect* e : effects) {
        std::printf("%5d  %s\n", e->id, e->name);
        for (const ValueSlot& v : UsedSlots(*e))
            std::printf("         %s\n", ParameterLine(v).c_str());
    }
}

void PrintText() {
    std::printf("Catalogue filters (imageproc apply NAME|ID ... --PARAMETER VALUE):\n");
    PrintEffects(ListedEffects());
    std::printf("\nReached by id only (imageproc apply ID ... --value N=V):\n");
    PrintEffects(IdOnlyEffects());
    std::printf("\nValues left out take the default shown.\n");
}

void PrintJson() {
    // Builds one JSON array as text. An empty list gives brackets with only white space between
    // them, which is still valid JSON.
    auto list = [](const std::vector<const Effect*>& effects) {
        std::string out = "[";
        for (const Effect* e : effects) {
            // The text starts as "[", of size 1, so only later effects get a comma before them.
            if (out.size() > 1) out += ",";
            out += "\n  {\"id\":" + std::to_string(e->id) + ",\"name\":" + JsonString(e->name) +
                   ",\"parameters\":[";
            // The length test cannot serve here, since out already holds the effect's opening
            // text; a flag marks the first parameter instead.
            bool first = true;
            for (const ValueSlot& v : UsedSlots(*e)) {
                if (!first) out += ",";
                first = false;
                // min and max are written as numbers, but the default as a string in the form a
                // user types, which for a colour is not a plain number.
                out += "{\"name\":" + JsonString(v.name) + ",\"value\":" + std::to_string(v.position) +
                       ",\"min\":" + std::to_string(v.min) + ",\"max\":" + std::to_string(v.max) +
                       ",\"default\":" + JsonString(ShownValue(v, v.defaultValue)) +
                       ",\"meaning\":" + JsonString(v.meaning) +
                       ",\"colour\":" + (v.bgrColour ? "true" : "false") + "}";
            }
            out += "]}";
        }
        return out + "\n ]";
    };
    // The two temporary strings live until the end of this statement, so the c_str pointers stay
    // valid while printf reads them.
    std::printf("{\"filters\":%s,\n \"idOnly\":%s}\n", list(ListedEffects()).c_str(),
                list(IdOnlyEffects()).c_str());
}

}  // namespace

void AddFiltersCommand(CLI::App& app, Context& context) {
    // On the heap because the parser writes the flag, and the callback reads it, after this
    // function has returned.
    auto json = std::make_shared<bool>(false);
    CLI::App* command = app.add_subcommand(
        "filters", "List the library's filter catalogue and the effects reached by id");
    AddCommonFlags(*command, context);
    command->add_flag("--json", *json,
                      "Machine-readable: {\"filters\":[{id,name,parameters:[{name,value,min,max,"
                      "default,meaning,colour}]}], \"idOnly\":[...]}; \"value\" is the request "
                      "value a parameter fills, \"default\" the value typed (RRGGBB for colours)");
    command->footer(
        "Examples:\n"
        "  imageproc filters\n"
        "  imageproc filters --json");
    command->callback([json] {
        if (*json) PrintJson();
        else PrintText();
    });
}

}  // namespace imageproc
