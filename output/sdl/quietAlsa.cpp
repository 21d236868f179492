#include "output/sdl/quietAlsa.h"

#include <dlfcn.h>

namespace zym::detail {

namespace {

// Takes every ALSA error report and drops it.
extern "C" void dropAlsaError(const char*, int, const char*, int, const char*, ...) {}

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

// Loads the ALSA library (SDL loads the same one later) and installs the
// silent handler. The library stays loaded so the handler stays valid.
bool installSilentHandler() {
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (library == nullptr) {
        return false;
    }
    auto setHandler = reinterpret_cast<SetAlsaErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
    if (setHandler == nullptr) {
        return false;
    }
    setHandler(dropAlsaError);
    return true;
}

}  // namespace

void silenceAlsaErrors() {
    static const bool installed = installSilentHandler();
    (void)installed;
}

}  // namespace zym::detail
