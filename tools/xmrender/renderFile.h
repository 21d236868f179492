// One module as xmrender handles it: rendered into one output, or its
// figures printed. Each gives the exit status and prints its own one-line
// message on a failure.
#pragma once

#include <string>

#include "tools/xmrender/renderOptions.h"

// Prints "xmrender: subject: reason" (or "xmrender: reason") and gives status.
int renderFailure(int status, const std::string& subject, const std::string& reason);

// Refuses an output that cannot be taken for input (the input itself, a
// folder, an existing file without -f, a place where no file can be made)
// before anything is read or rendered: prints its line and gives the status,
// or gives EXIT_DONE.
int checkOutput(const RenderOptions& options, const std::string& input, const std::string& output);

// Renders input into output ("-" for standard output) as the options ask.
// With summary, a finished render prints "INPUT -> OUTPUT: m:ss.t" on
// standard output.
int renderFile(const RenderOptions& options, const std::string& input, const std::string& output, bool summary);

// Prints the figures of input (as text, or as JSON with --json), with the
// playing time a render with these options would have. With labelled, the
// text form begins with a "File:" line.
int describeFile(const RenderOptions& options, const std::string& input, bool labelled);
