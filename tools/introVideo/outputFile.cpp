/*
 * Wraps the pending-file calls and words their errors for the user. The order is reserveOutput,
 * writing through file->pending, commitOutput, then discardOutput, which main calls whether or not
 * the commit succeeded.
 */
#include "tools/introVideo/outputFile.h"

#include <cerrno>
#include <cstring>

bool reserveOutput(const std::string& finalPath, bool replace, OutputFile* file, std::string* reason) {
    *file = OutputFile{};
    // An errno value, 0 when the path itself is usable. If creating the file then fails, the
    // reason is taken from errno instead.
    const int problem = outputPathProblem(finalPath, replace);
    if (problem == EISDIR) {
        *reason = "is a directory";
    } else if (problem == EEXIST) {
        *reason = "already exists (-f replaces it)";
    } else if (problem != 0 || !createPendingFile(finalPath, ".partial-XXXXXX", &file->pending)) {
        *reason = std::string("cannot write: ") + std::strerror(problem != 0 ? problem : errno);
    } else {
        // Set only on success; after a refusal it stays empty from the reset above.
        file->finalPath = finalPath;
        return true;
    }
    return false;
}

bool commitOutput(OutputFile* file, bool replace, std::string* reason) {
    const int error = publishPendingFile(&file->pending, replace);
    if (error != 0) {
        *reason = error == EEXIST ? std::string("already exists (-f replaces it)")
                                  : std::string("cannot put the finished file in place: ") + std::strerror(error);
        return false;
    }
    return true;
}

void discardOutput(OutputFile* file) {
    discardPendingFile(&file->pending);
}
