/* The replayer of Extended Module (XM) files as a C library (C99 and later,
 * and every language that calls C): the same player as zym/replayer.h, whose
 * comments say in full what each call does.
 *
 *     zym_player* player = zym_open_file("song.xm", 48000);
 *     if (player == NULL) fprintf(stderr, "%s\n", zym_open_error());
 *     float frames[2 * 1024];
 *     while (zym_render_float(player, frames, 1024) > 0) { ... }
 *     zym_close(player);
 *
 * Frames are interleaved stereo, left first (or mono: zym_set_output_channels).
 * By default a song plays once and then renders no more frames. Any number of
 * players may exist at once; each is used from one thread at a time, and
 * different players on different threads need no lock. Calls on a null
 * player do nothing and give 0 (a position of zeros) or an empty string.
 * Strings are UTF-8 and stay valid until the next call on the same player
 * (zym_open_error: until the next open on the same thread). */
#ifndef ZYM_ZYM_H
#define ZYM_ZYM_H

#include <stddef.h>
#include <stdint.h>

#include "zym/version.h"

#if defined(ZYM_BUILDING_LIBRARY)
#define ZYM_C_API __attribute__((visibility("default")))
#else
#define ZYM_C_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One loaded song and its playback. */
typedef struct zym_player zym_player;

/* How a song is played, chosen when it is opened: as the trackers play it
 * (the default) or as the Zymbrantic intro plays its own song. */
typedef enum zym_profile { ZYM_PROFILE_TRACKER = 0, ZYM_PROFILE_INTRO = 1 } zym_profile;

/* How the mixer reads between sample frames (linear is the default). */
typedef enum zym_interpolation {
    ZYM_INTERPOLATION_NEAREST = 0,
    ZYM_INTERPOLATION_LINEAR = 1,
    ZYM_INTERPOLATION_CUBIC = 2,
    ZYM_INTERPOLATION_SINC = 3
} zym_interpolation;

/* Where playback stands: the frame the next render gives first. */
typedef struct zym_position {
    int order;      /* position in the song's order table, from 0 */
    int pattern;    /* the pattern that order plays */
    int row;        /* the row of that pattern */
    double seconds; /* song time from the song's first row */
    int pass;       /* the pass through the song being played, from 1 */
} zym_position;

/* The version, "MAJOR.MINOR.PATCH". */
ZYM_C_API const char* zym_version(void);

/* Opens the module file at path (or size bytes at data, copied while
 * opening) for rendering at sample_rate frames per second (8,000 to
 * 192,000), with the tracker profile or the one given. NULL on failure, the
 * reason from zym_open_error(). */
ZYM_C_API zym_player* zym_open_file(const char* path, int sample_rate);
ZYM_C_API zym_player* zym_open_memory(const void* data, size_t size, int sample_rate);
ZYM_C_API zym_player* zym_open_file_as(const char* path, int sample_rate, zym_profile profile);
ZYM_C_API zym_player* zym_open_memory_as(const void* data, size_t size, int sample_rate, zym_profile profile);
/* Why the last open on this thread failed; empty after one that succeeded. */
ZYM_C_API const char* zym_open_error(void);
/* Releases the player; NULL is ignored. */
ZYM_C_API void zym_close(zym_player* player);

/* Renders up to count frames into frames and gives the number rendered:
 * fewer where the song ends, 0 once it has ended. */
ZYM_C_API size_t zym_render_int16(zym_player* player, int16_t* frames, size_t count);
ZYM_C_API size_t zym_render_float(zym_player* player, float* frames, size_t count);
/* 1 once the song has ended, else 0. */
ZYM_C_API int zym_ended(const zym_player* player);

/* Where playback stands (all zero for NULL). */
ZYM_C_API zym_position zym_get_position(const zym_player* player);
/* Goes on from seconds of song time, exactly as a render from the start
 * would stand there; 1 on success, 0 (the reason in zym_error) otherwise. */
ZYM_C_API int zym_seek(zym_player* player, double seconds);
/* Starts at row of order with the pace the song has there; 1 or 0. */
ZYM_C_API int zym_seek_order(zym_player* player, int order, int row);

/* Passes before the song ends (1 by default, 0 for ever); an exact play
 * time in seconds (0: as long as the passes); a fade after either; the
 * longest the passes may take. */
ZYM_C_API void zym_set_passes(zym_player* player, int passes);
ZYM_C_API void zym_set_play_time(zym_player* player, double seconds);
ZYM_C_API void zym_set_fade(zym_player* player, double seconds);
ZYM_C_API void zym_set_max_time(zym_player* player, double seconds);
/* One pass from the song's start, in frames and in seconds. */
ZYM_C_API int64_t zym_length_frames(const zym_player* player);
ZYM_C_API double zym_length_seconds(const zym_player* player);

/* Gain in decibels (-60 to 24); a channel (from 0) muted (1) or not (0), or
 * its volume (0 to 1); interpolation; stereo width in percent (0 to 200);
 * output channels (1 or 2). */
ZYM_C_API void zym_set_gain(zym_player* player, double decibels);
ZYM_C_API void zym_set_channel_muted(zym_player* player, int channel, int muted);
ZYM_C_API void zym_set_channel_volume(zym_player* player, int channel, double volume);
ZYM_C_API void zym_set_interpolation(zym_player* player, zym_interpolation interpolation);
ZYM_C_API void zym_set_stereo_separation(zym_player* player, int percent);
ZYM_C_API void zym_set_output_channels(zym_player* player, int channels);

/* The song's names (UTF-8) and figures. */
ZYM_C_API const char* zym_title(zym_player* player);
ZYM_C_API const char* zym_tracker_name(zym_player* player);
ZYM_C_API int zym_instrument_count(const zym_player* player);
ZYM_C_API const char* zym_instrument_name(zym_player* player, int instrument);
ZYM_C_API int zym_sample_count(const zym_player* player);
ZYM_C_API const char* zym_sample_name(zym_player* player, int sample);
ZYM_C_API int zym_sample_rate(const zym_player* player);
ZYM_C_API int zym_order_count(const zym_player* player);
ZYM_C_API int zym_channel_count(const zym_player* player);
ZYM_C_API int zym_pattern_count(const zym_player* player);
/* What the reader noticed but played on ("the file ends inside pattern 3 of
 * 12"), or an empty string; why the last call that failed did. */
ZYM_C_API const char* zym_warning(const zym_player* player);
ZYM_C_API const char* zym_error(const zym_player* player);

#ifdef __cplusplus
}
#endif

#endif
