#include "tools/moduleTools/pendingFile.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The folder a file named path goes into.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The permissions a new file gets under the process's umask (which can only
// be read by setting it, hence before threads start).
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The descriptor's entry in /proc, through which an unnamed file is opened
// again and linked into place.
std::string descriptorPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// path + pattern with the X in pattern replaced by random letters and digits.
std::string randomName(const std::string& path, const std::string& pattern) {
    static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char noise[16] = {};
    if (getrandom(noise, sizeof noise, 0) < 0) std::memset(noise, static_cast<int>(getpid()), sizeof noise);
    std::string name = path + pattern;
    size_t used = 0;
    for (size_t i = path.size(); i < name.size(); ++i) {
        if (name[i] == 'X') name[i] = LETTERS[noise[used++ % sizeof noise] % (sizeof LETTERS - 1)];
    }
    return name;
}

// Links the unnamed file under name; never over an existing file (EEXIST).
int linkAs(const PendingFile* file, const std::string& name) {
    return linkat(AT_FDCWD, descriptorPath(file->fd).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0
               ? 0
               : errno;
}

// Gives the unnamed file its name. Over an existing file it is linked under
// a fresh temporary name first and renamed over it, which replaces it at
// one stroke.
int linkIntoPlace(const PendingFile* file, bool replace) {
    const int linked = linkAs(file, file->path);
    if (linked != EEXIST || !replace) return linked;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = randomName(file->path, file->partPattern);
        const int taken = linkAs(file, temporary);
        if (taken == EEXIST) continue;
        if (taken != 0) return taken;
        if (rename(temporary.c_str(), file->path.c_str()) == 0) return 0;
        const int error = errno;
        unlink(temporary.c_str());
        return error;
    }
    return EEXIST;
}

// Renames the closed file from its temporary name to its own; without
// replace, never over a file (where the file system has no no-replace
// rename, a check comes first).
int renameIntoPlace(const PendingFile* file, bool replace) {
    const char* from = file->partPath.c_str();
    const char* to = file->path.c_str();
    int renamed = replace ? rename(from, to) : renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
    if (renamed != 0 && !replace && errno == EINVAL) {
        struct stat existing {};
        errno = EEXIST;
        renamed = lstat(to, &existing) == 0 ? -1 : rename(from, to);
    }
    return renamed == 0 ? 0 : errno;
}

// Puts the file in place with every signal held back, so that no handler
// (which would remove what it knows and end the process) runs between the
// steps and leaves a temporary name behind. Gives 0 or the error.
int putInPlace(PendingFile* file, bool replace) {
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    int error = 0;
    if (file->partPath.empty()) {
        error = linkIntoPlace(file, replace);
        // A failed close may mean lost bytes: the name is taken back.
        if (close(file->fd) != 0 && error == 0) {
            error = errno;
            unlink(file->path.c_str());
        }
        file->fd = -1;
    } else {
        error = close(file->fd) == 0 ? 0 : errno;
        file->fd = -1;
        if (error == 0) error = renameIntoPlace(file, replace);
        if (error == 0) file->partPath.clear();
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return error;
}

}  // namespace

int outputPathProblem(const std::string& path, bool replace) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return EISDIR;
    if (!replace && lstat(path.c_str(), &status) == 0) return EEXIST;
    const std::string folder = folderOf(path);
    if (stat(folder.c_str(), &status) != 0) return errno;
    if (!S_ISDIR(status.st_mode)) return ENOTDIR;
    return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// An unnamed file is kept only where /proc can link it into place later;
// it is made private and gets its permissions when it is put in place, so
// that it can always be opened again through /proc meanwhile.
bool createPendingFile(const std::string& path, const char* partPattern, PendingFile* file) {
    *file = PendingFile{};
    const int fd = open(folderOf(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 && access(descriptorPath(fd).c_str(), F_OK) == 0) {
        file->fd = fd;
        file->path = path;
        file->partPattern = partPattern;
        file->mode = newFileMode();
        return true;
    }
    if (fd >= 0) close(fd);
    return createNamedPendingFile(path, partPattern, file);
}

bool createNamedPendingFile(const std::string& path, const char* partPattern, PendingFile* file) {
    *file = PendingFile{};
    std::string name = path + partPattern;
    const char* lastX = std::strrchr(partPattern, 'X');
    const int suffix = lastX == nullptr ? 0 : static_cast<int>(std::strlen(lastX + 1));
    const int fd = mkostemps(name.data(), suffix, O_CLOEXEC);
    if (fd < 0) return false;
    file->fd = fd;
    file->path = path;
    file->partPath = name;
    file->partPattern = partPattern;
    file->mode = newFileMode();
    return true;
}

std::string pendingFileOpenPath(const PendingFile& file) {
    return file.partPath.empty() ? descriptorPath(file.fd) : file.partPath;
}

int publishPendingFile(PendingFile* file, bool replace) {
    int error = fchmod(file->fd, file->mode) == 0 ? 0 : errno;
    if (error == 0) error = putInPlace(file, replace);
    if (error != 0) discardPendingFile(file);
    return error;
}

void discardPendingFile(PendingFile* file) {
    if (file->fd >= 0) close(file->fd);
    file->fd = -1;
    if (!file->partPath.empty()) unlink(file->partPath.c_str());
    file->partPath.clear();
}
