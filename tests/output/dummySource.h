// Five module-source operations that serve nothing: startOutput only needs
// them installed.
#pragma once

// Installs them; true when the module source reports itself installed.
bool installDummySource();
