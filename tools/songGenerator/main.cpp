// songGenerator SCORE-DIRECTORY OUTPUT.xm
// Writes the intro's song from its score and its synthesised instruments.
// The output is the same bytes on every run.
#include "tools/songGenerator/songModule.h"

#include <cstdio>
#include <fstream>

using namespace zym::detail;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SCORE-DIRECTORY OUTPUT.xm\n", argv[0]);
        return 2;
    }
    XmModule module;
    std::string error;
    if (!buildSongModule(argv[1], module, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes = writeXm(module);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s: %zu bytes\n", argv[2], bytes.size());
    return 0;
}
