#include "tools/xmrender/flacEncoder.h"

#include <dlfcn.h>

#include <mutex>

namespace {

constexpr const char* LIBRARY = "libsndfile.so.1";

struct LoadedEncoder {
    FlacEncoder encoder;
    std::string failure;  // empty when every entry point was found
};

template <typename Function>
bool bind(void* library, const char* name, Function* function) {
    *function = reinterpret_cast<Function>(dlsym(library, name));
    return *function != nullptr;
}

// Loads the library once for the whole process (render jobs may ask at the
// same time); it stays loaded until the process ends.
const LoadedEncoder& loadedEncoder() {
    static LoadedEncoder loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        void* library = dlopen(LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            loaded.failure = std::string("cannot load ") + LIBRARY + " for FLAC";
            return;
        }
        FlacEncoder* encoder = &loaded.encoder;
        if (!bind(library, "sf_open_virtual", &encoder->openVirtual) ||
            !bind(library, "sf_writef_short", &encoder->writeFrames) ||
            !bind(library, "sf_writef_int", &encoder->writeWideFrames) ||
            !bind(library, "sf_close", &encoder->close)) {
            loaded.failure = std::string(LIBRARY) + " lacks the FLAC encoder's functions";
        }
    });
    return loaded;
}

}  // namespace

const FlacEncoder* flacEncoder(std::string* reason) {
    const LoadedEncoder& loaded = loadedEncoder();
    if (loaded.failure.empty()) return &loaded.encoder;
    *reason = loaded.failure;
    return nullptr;
}
