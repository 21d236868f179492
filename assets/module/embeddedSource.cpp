#include "assets/module/embeddedSource.h"

#include "assets/module/embeddedModule.h"
#include "song/memorySource.h"

using namespace zym::detail;

void installMemorySource() {
    installMemorySourceOver(embeddedModule, embeddedModuleSize);
}
