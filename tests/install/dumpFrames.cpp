// Writes two passes of a module at 32,000 Hz through the C++ interface to
// standard output as raw 16-bit stereo frames, in calls of 1,000 frames.
#include <zym/replayer.h>

#include <cstdio>

int main(int argc, char** argv) {
    zym::Replayer replayer;
    std::int16_t frames[2 * 1000];
    if (argc != 2 || !replayer.loadFile(argv[1], 32000)) return 1;
    replayer.setPasses(2);
    while (std::size_t count = replayer.render(frames, 1000)) std::fwrite(frames, 4, count, stdout);
}
