// A program with globals and functions of the names the replayer uses
// inside: it links against the library and plays.
#include <zym/replayer.h>

int channels[4], voices[4], mixRate = 1, fillIndex = 2;
void processRow() {}
bool freeSong(void*) {
    return false;
}

int main(int argc, char** argv) {
    processRow();
    zym::Replayer replayer;
    float frame[2];
    const bool played = argc == 2 && replayer.loadFile(argv[1]) && replayer.render(frame, 1) == 1;
    return played && !freeSong(nullptr) ? channels[0] + voices[0] + fillIndex - 2 : 1;
}
