/*
 * Reserves a uniquely named file beside the destination, then either renames it into place or
 * removes it. partialPath carries the state: it is set once the file exists and emptied by commit
 * or discard, so a discard after either does nothing.
 */
#include "tools/introVideo/outputFile.h"

#include <fcntl.h>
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
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
    // 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool reserveOutput(const std::string& finalPath, bool replace, OutputFile* file, std::string* reason) {
    *file = OutputFile{};
    struct stat existing {};
    if (stat(finalPath.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
        *reason = "is a directory";
        return false;
    }
    // lstat looks at a link itself, so even a dangling link counts as existing, while the stat
    // above follows links to find a directory.
    if (!replace && lstat(finalPath.c_str(), &existing) == 0) {
        *reason = "already exists (-f replaces it)";
        return false;
    }
    std::string pattern = finalPath + ".partial-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
        *reason = std::string("cannot write: ") + std::strerror(errno);
        return false;
    }
    // mkstemp creates the file readable and writable by its owner alone, and the rename would
    // carry that over to the final name.
    fchmod(descriptor, newFileMode());
    close(descriptor);
    file->finalPath = finalPath;
    file->partialPath = name.data();
    return true;
}

bool commitOutput(OutputFile* file, bool replace, std::string* reason) {
    const char* from = file->partialPath.c_str();
    const char* to = file->finalPath.c_str();
    int renamed = replace ? std::rename(from, to) : renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
    if (renamed != 0 && !replace && errno == EINVAL) {
        // A file system without the no-replace rename: check, then rename.
        struct stat existing {};
        // A successful lstat leaves errno alone, so EEXIST survives just when something is found;
        // a failing rename puts its own code there.
        errno = EEXIST;
        renamed = lstat(to, &existing) == 0 ? -1 : std::rename(from, to);
    }
    if (renamed != 0) {
        *reason = errno == EEXIST ? std::string("already exists (-f replaces it)")
                                  : std::string("cannot rename the finished file: ") + std::strerror(errno);
        // Comes after the message is built, because removing the file may change errno.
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
