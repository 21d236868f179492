// xmrender: renders XM modules into WAV or FLAC files (or WAV on standard
// output), or prints their figures with --info.
#include <unistd.h>

// The mixer's instruction set is a setting of the whole process, below the
// replayer's interface: a choice forced through ZYM_MIXER_ISA that cannot be
// followed is refused before anything is rendered.
#include "mixer/mixerIsa.h"
#include "tools/moduleTools/toolStatus.h"
#include "tools/xmrender/renderFile.h"
#include "tools/xmrender/renderJobs.h"
#include "tools/xmrender/renderOptions.h"
#include "tools/xmrender/stopSignals.h"

using zym::detail::mixerIsaRequestError;

namespace {

// Prints the figures of every input; gives the worst status.
int describeAll(const RenderOptions& options) {
    int status = EXIT_DONE;
    for (size_t i = 0; i < options.inputs.size(); ++i) {
        bool several = options.inputs.size() > 1;
        if (several && i > 0 && !options.json) std::fputc('\n', stdout);
        int one = describeFile(options, options.inputs[i], several);
        status = one > status ? one : status;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    RenderOptions options;
    int status = parseRenderOptions(argc, argv, &options);
    if (status >= 0) return status;
    if (options.info) return describeAll(options);
    // A mixer instruction set forced through the environment that cannot be used.
    if (const char* problem = mixerIsaRequestError()) return renderFailure(EXIT_USAGE, "", problem);
    handleStopSignals();
    if (!options.outputDir.empty()) return renderIntoFolder(options);
    if (options.output == "-" && isatty(STDOUT_FILENO) == 1) {
        return renderFailure(EXIT_USAGE, "", "standard output is a terminal; redirect it or name an OUTPUT file");
    }
    return renderFile(options, options.inputs[0], options.output, false);
}
