/*
 * Hands the compiled-in module's address and byte count to the memory source.
 */
#include "assets/module/embeddedSource.h"

#include "assets/module/embeddedModule.h"
#include "song/memorySource.h"

void installMemorySource() {
    installMemorySourceOver(embeddedModule, embeddedModuleSize);
}
