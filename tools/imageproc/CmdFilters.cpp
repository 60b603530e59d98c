// imageproc filters [--json]
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "Context.h"
#include "TextEscape.h"

namespace imageproc {
namespace {

std::string ValuesText(const FilterEntry& entry) {
    std::string text;
    for (const FilterValue& v : entry.values) {
        if (!text.empty()) text += entry.inCatalogue ? ", " : "; ";
        if (v.ranged)
            text += "--" + v.name + " " + std::to_string(v.min) + ".." + std::to_string(v.max) +
                    " (value " + std::to_string(v.index) + ")";
        else
            text += "value " + std::to_string(v.index) + ": " + v.name;
    }
    return text.empty() ? "-" : text;
}

void PrintText(const Catalogue& catalogue) {
    std::printf("Catalogue filters (imageproc apply NAME|ID ... --PARAMETER VALUE):\n");
    std::printf("%5s  %-16s %s\n", "ID", "NAME", "PARAMETERS");
    for (const FilterEntry& e : catalogue.Filters())
        std::printf("%5d  %-16s %s\n", e.id, e.name.c_str(), ValuesText(e).c_str());
    std::printf("\nReached by id only (imageproc apply ID ... --value N=V):\n");
    for (const FilterEntry& e : catalogue.IdOnly())
        std::printf("%5d  %-16s %s\n", e.id, e.name.c_str(), ValuesText(e).c_str());
}

void PrintJson(const Catalogue& catalogue) {
    auto list = [](const std::vector<FilterEntry>& entries) {
        std::string out = "[";
        for (const FilterEntry& e : entries) {
            if (out.size() > 1) out += ",";
            out += "\n  {\"id\":" + std::to_string(e.id) + ",\"name\":" + JsonString(e.name) +
                   ",\"parameters\":[";
            bool first = true;
            for (const FilterValue& v : e.values) {
                if (!first) out += ",";
                first = false;
                out += "{\"name\":" + JsonString(v.name) + ",\"value\":" + std::to_string(v.index);
                if (v.ranged)
                    out += ",\"min\":" + std::to_string(v.min) + ",\"max\":" + std::to_string(v.max);
                out += "}";
            }
            out += "]}";
        }
        return out + "\n ]";
    };
    std::printf("{\"filters\":%s,\n \"idOnly\":%s}\n", list(catalogue.Filters()).c_str(),
                list(catalogue.IdOnly()).c_str());
}

}  // namespace

void AddFiltersCommand(CLI::App& app, Context& context) {
    auto json = std::make_shared<bool>(false);
    CLI::App* command = app.add_subcommand(
        "filters", "List the library's filter catalogue and the effects reached by id");
    AddVerboseFlag(*command, context);
    command->add_flag("--json", *json,
                      "Machine-readable: {\"filters\":[{id,name,parameters:[{name,value,min,max}]}],"
                      " \"idOnly\":[...]}; \"value\" is the request value a parameter fills");
    command->footer(
        "Examples:\n"
        "  imageproc filters\n"
        "  imageproc filters --json");
    command->callback([json, &context] {
        if (*json) PrintJson(context.catalogue);
        else PrintText(context.catalogue);
    });
}

}  // namespace imageproc
