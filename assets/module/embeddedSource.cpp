/*
 * Joins the compiled-in image and its byte count into one source.
 */
#include "assets/module/embeddedSource.h"

#include "assets/module/embeddedModule.h"
#include "song/memorySource.h"

zym::detail::ModuleSource embeddedModuleSource() {
    return zym::detail::memorySourceOver(embeddedModule, embeddedModuleSize);
}
