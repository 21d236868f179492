// Puts the song together: the score's header, orders and patterns with the
// synthesised instruments, as a module description for the writer.
#pragma once

#include "tools/xmWriter/xmWriter.h"

#include <string>

// Builds the module from the score in scoreDirectory; false with a message
// in error when the score cannot be read.
bool buildSongModule(const std::string& scoreDirectory, XmModule& module, std::string& error);
