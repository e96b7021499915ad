// ne-linker: writes a Windows 3.1 New Executable module from one ld output,
// and the FAR PASCAL entry glue of its exports.
//   ne-linker link --kind dll|exe --name NAME --description TEXT --exports TSV
//                  --ordinals TSV [--resources RES] [--heap BYTES] [--stack BYTES]
//                  [--map FILE] -o OUT INPUT.elf
//   ne-linker glue --exports TSV -o OUT.asm
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "elfinput.h"
#include "error.h"
#include "exportglue.h"
#include "link.h"
#include "modulemap.h"
#include "resources.h"
#include "tables.h"

namespace {

int Usage() {
    std::fprintf(
        stderr,
        "usage: ne-linker link --kind dll|exe --name NAME --description TEXT --exports TSV --ordinals TSV\n"
        "                      [--resources RES] [--heap BYTES] [--stack BYTES] [--map FILE] -o OUT "
        "INPUT.elf\n"
        "       ne-linker glue --exports TSV -o OUT.asm\n");
    return 2;
}

uint16_t Bytes(const std::string &text, const char *what) {
    char *end = nullptr;
    unsigned long v = std::strtoul(text.c_str(), &end, 0);
    if (text.empty() || *end || v > 0xFFFF)
        throw ne::LinkError(std::string(what) + " '" + text + "' is not 0 to 65535");
    return static_cast<uint16_t>(v);
}

void WriteFile(const std::string &path, const void *data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char *>(data), static_cast<std::streamsize>(size));
    if (!out) throw ne::LinkError(path + ": cannot be written");
}

int Run(int argc, char **argv) {
    if (argc < 2) return Usage();
    std::string command = argv[1];
    std::map<std::string, std::string> o;
    std::string input;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-o" || (a.rfind("--", 0) == 0 && a.size() > 2)) {
            if (i + 1 >= argc) return Usage();
            o[a] = argv[++i];
        } else if (input.empty()) {
            input = a;
        } else {
            return Usage();
        }
    }
    if (!o.count("--exports") || !o.count("-o")) return Usage();
    std::vector<ne::ExportRow> exports = ne::ReadExports(o["--exports"]);
    if (command == "glue") {
        std::string text = ne::ExportGlue(exports, o["--exports"]);
        WriteFile(o["-o"], text.data(), text.size());
        return 0;
    }
    if (command != "link" || input.empty() || !o.count("--kind") || !o.count("--name") ||
        !o.count("--ordinals"))
        return Usage();
    ne::LinkOptions options;
    if (o["--kind"] != "dll" && o["--kind"] != "exe") return Usage();
    options.library = o["--kind"] == "dll";
    options.name = o["--name"];
    for (char c : options.name)
        if (!(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
              c == '_') ||
            options.name.size() > 8)
            throw ne::LinkError("module name '" + options.name +
                                "' is not 1 to 8 upper-case letters, digits or _");
    options.description = o.count("--description") ? o["--description"] : options.name;
    options.heap = Bytes(o.count("--heap") ? o["--heap"] : "1024", "--heap");
    options.stack = Bytes(o.count("--stack") ? o["--stack"] : (options.library ? "0" : "8192"), "--stack");
    if (options.library && options.stack)
        throw ne::LinkError("a library has no stack of its own (--stack 0)");
    ne::Module module = ne::Link(ne::ReadElf(input), exports, ne::ReadOrdinals(o["--ordinals"]), options);
    if (o.count("--resources")) module.resources = ne::ConvertResources(o["--resources"]);
    std::vector<uint8_t> image = ne::WriteNewExecutable(module);
    WriteFile(o["-o"], image.data(), image.size());
    if (o.count("--map")) {
        std::string map = ne::ModuleMap(module);
        WriteFile(o["--map"], map.data(), map.size());
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    try {
        return Run(argc, argv);
    } catch (const ne::LinkError &e) {
        std::fprintf(stderr, "ne-linker: %s\n", e.what());
        return 1;
    }
}
