// Keeps the ALSA library from printing its own errors to the terminal (it
// reports every missing sound card on stderr while SDL probes for devices).
#pragma once

// Installs a silent error handler in the ALSA library, if it is present.
// Safe to call more than once.
namespace zym::detail {

void silenceAlsaErrors();

}  // namespace zym::detail
