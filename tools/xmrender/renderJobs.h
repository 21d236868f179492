// xmrender -o DIR: every input rendered into DIR (created with its missing
// parents when it is not there) as NAME.wav or NAME.flac, one after another
// or, with -j N, up to N at once in child processes, with one summary line
// per file.
#pragma once

#include <string>
#include <vector>

#include "tools/xmrender/renderOptions.h"

// The output path in dir for input: its file name with the extension
// replaced by format ("wav" or "flac").
std::string outputPathFor(const std::string& dir, const std::string& input, const std::string& format);

// Renders every input; gives the worst exit status among them (3 above 1
// above 0), or 2 or 3 at once when the folder or the names do not allow it.
int renderIntoFolder(const RenderOptions& options);
