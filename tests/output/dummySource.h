// Five module-source operations that serve nothing: startOutput only needs
// them installed.
#pragma once

#include "song/moduleSource.h"

// Installs them in source; true when it reports itself installed.
bool installDummySource(zym::detail::ModuleSource* source);
