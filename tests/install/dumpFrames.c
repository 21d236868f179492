/* Writes two passes of a module at 32,000 Hz through the C interface to
 * standard output as raw 16-bit stereo frames, in calls of 777 frames. */
#include <stdio.h>
#include <zym/zym.h>

int main(int argc, char** argv) {
    zym_player* player = argc == 2 ? zym_open_file(argv[1], 32000) : NULL;
    int16_t frames[2 * 777];
    size_t count;
    if (player == NULL) return 1;
    zym_set_passes(player, 2);
    while ((count = zym_render_int16(player, frames, 777)) > 0) fwrite(frames, 4, count, stdout);
    zym_close(player);
    return 0;
}
