/*
 * Fills a module source with stateless stubs, so one set can serve several players at once.
 */
#include "tests/output/dummySource.h"

#include "song/moduleSource.h"

using namespace zym::detail;

namespace {

void* openNothing(const ModuleSource*) {
    return nullptr;
}
void closeNothing(void*) {}
int32_t readNothing(void*, int32_t, void*) {
    return 0;
}
void seekNothing(void*, int32_t, int32_t) {}
int32_t tellNothing(void*) {
    return 0;
}

}  // namespace

// The result is read back from the source itself, so tests can assert it before startOutput.
bool installDummySource(ModuleSource* source) {
    installModuleSource(source, openNothing, closeNothing, readNothing, seekNothing, tellNothing);
    return moduleSourceInstalled(source);
}
