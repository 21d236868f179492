#include "tools/introVideo/outputFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The permissions a newly created file gets under the process's umask.
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool reserveOutput(const std::string& finalPath, OutputFile* file, std::string* reason) {
    *file = OutputFile{};
    struct stat existing {};
    if (stat(finalPath.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
        *reason = "is a directory";
        return false;
    }
    std::string pattern = finalPath + ".partial-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
        *reason = std::strerror(errno);
        return false;
    }
    fchmod(descriptor, newFileMode());
    close(descriptor);
    file->finalPath = finalPath;
    file->partialPath = name.data();
    return true;
}

bool commitOutput(OutputFile* file, std::string* reason) {
    if (std::rename(file->partialPath.c_str(), file->finalPath.c_str()) != 0) {
        *reason = std::strerror(errno);
        discardOutput(file);
        return false;
    }
    file->partialPath.clear();
    return true;
}

void discardOutput(OutputFile* file) {
    if (!file->partialPath.empty()) {
        std::remove(file->partialPath.c_str());
        file->partialPath.clear();
    }
}
