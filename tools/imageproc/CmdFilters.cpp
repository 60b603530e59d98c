// imageproc filters [--json]
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "Context.h"
#include "Effects.h"
#include "TextEscape.h"

namespace imageproc {
namespace {

std::string ValuesText(const Effect& effect) {
    std::string text;
    for (const ValueSlot& v : UsedSlots(effect)) {
        if (!text.empty()) text += effect.listed ? ", " : "; ";
        if (v.listed)
            text += "--" + std::string(v.name) + " " + std::to_string(v.min) + ".." +
                    std::to_string(v.max) + " (value " + std::to_string(v.position) + ")";
        else
            text += "value " + std::to_string(v.position) + ": " + v.name;
    }
    return text.empty() ? "-" : text;
}

void PrintText() {
    std::printf("Catalogue filters (imageproc apply NAME|ID ... --PARAMETER VALUE):\n");
    std::printf("%5s  %-16s %s\n", "ID", "NAME", "PARAMETERS");
    for (const Effect* e : ListedEffects())
        std::printf("%5d  %-16s %s\n", e->id, e->name, ValuesText(*e).c_str());
    std::printf("\nReached by id only (imageproc apply ID ... --value N=V):\n");
    for (const Effect* e : IdOnlyEffects())
        std::printf("%5d  %-16s %s\n", e->id, e->name, ValuesText(*e).c_str());
}

void PrintJson() {
    auto list = [](const std::vector<const Effect*>& effects) {
        std::string out = "[";
        for (const Effect* e : effects) {
            if (out.size() > 1) out += ",";
            out += "\n  {\"id\":" + std::to_string(e->id) + ",\"name\":" + JsonString(e->name) +
                   ",\"parameters\":[";
            bool first = true;
            for (const ValueSlot& v : UsedSlots(*e)) {
                if (!first) out += ",";
                first = false;
                out += "{\"name\":" + JsonString(v.name) + ",\"value\":" + std::to_string(v.position);
                if (v.listed)
                    out += ",\"min\":" + std::to_string(v.min) + ",\"max\":" + std::to_string(v.max);
                out += "}";
            }
            out += "]}";
        }
        return out + "\n ]";
    };
    std::printf("{\"filters\":%s,\n \"idOnly\":%s}\n", list(ListedEffects()).c_str(),
                list(IdOnlyEffects()).c_str());
}

}  // namespace

void AddFiltersCommand(CLI::App& app, Context& context) {
    auto json = std::make_shared<bool>(false);
    CLI::App* command = app.add_subcommand(
        "filters", "List the library's filter catalogue and the effects reached by id");
    AddCommonFlags(*command, context);
    command->add_flag("--json", *json,
                      "Machine-readable: {\"filters\":[{id,name,parameters:[{name,value,min,max}]}],"
                      " \"idOnly\":[...]}; \"value\" is the request value a parameter fills");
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
