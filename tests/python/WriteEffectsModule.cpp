// Writes the Python package's table of the effects served by id only
// (python/kelto_imageproc/_effects.py) from the library's effect table, which
// it reads compiled in, so the package and the library name the same ids,
// values and keywords.
//
//   write_effects_module FILE           writes FILE
//   write_effects_module --check FILE   exits 1 unless FILE holds what it would write
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "filters/engine/EffectTable.h"

namespace {

// A Python string literal of an ASCII text.
std::string Quoted(const char* text) {
    std::string out = "\"";
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '"' || *c == '\\') out += '\\';
        out += *c;
    }
    return out + "\"";
}

std::string Module() {
    std::string out =
        "# Written by the build from the library's effect table "
        "(ImageProc/filters/engine/EffectTable.h);\n"
        "# do not edit. After a change to the table: "
        "cmake --build build --target python_effects_module\n"
        "\"\"\"The effects the library serves by id only: each value's keyword and "
        "description.\"\"\"\n"
        "\n"
        "# (id, name, [(request value, keyword, description), ...]), in id order.\n"
        "ID_ONLY = [\n";
    for (const kelto::EffectInfo& effect : kelto::kEffectInfos) {
        if (effect.listed) continue;
        out += "    (" + std::to_string(effect.id) + ", " + Quoted(effect.name) + ", [";
        bool any = false;
        for (const kelto::ValueSlot& slot : effect.slots) {
            if (slot.position == kelto::kNoValue) break;
            out += "\n        (" + std::to_string(slot.position) + ", " + Quoted(slot.keyword) +
                   ", " + Quoted(slot.name) + "),";
            any = true;
        }
        out += any ? "\n    ]),\n" : "]),\n";
    }
    return out + "]\n";
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: write_effects_module [--check] FILE\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    const std::string module = Module();
    if (check) {
        std::ifstream in(path, std::ios::binary);
        const std::string held{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (held == module) return 0;
        std::fprintf(stderr,
                     "%s is not what the effect table gives; write it afresh with\n"
                     "  cmake --build <build folder> --target python_effects_module\n",
                     path);
        return 1;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << module;
    out.close();
    if (!out) {
        std::fprintf(stderr, "write_effects_module: cannot write %s\n", path);
        return 1;
    }
    return 0;
}
