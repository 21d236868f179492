// A file being written that appears under its name only once it is
// complete, for the tools' outputs. It is made without a name in the folder
// of its own (O_TMPFILE), so a process that ends on the way, even killed
// outright, leaves nothing behind; once complete it is linked into place.
// Where the folder's file system makes no unnamed files, it is made under a
// temporary name beside its own instead, which the tool removes when it is
// stopped (a kill leaves that one behind).
#pragma once

#include <sys/types.h>

#include <string>

struct PendingFile {
    int fd = -1;              // open for reading and writing; -1 when there is none
    std::string path;         // the name the file gets once complete
    std::string partPath;     // its temporary name; empty for an unnamed file
    std::string partPattern;  // how temporary names are made
    mode_t mode = 0;          // the permissions it gets: a new file's under the umask
};

// 0 when path can take a new file, else why not: EISDIR (a folder is
// there), EEXIST (a file is there and replace is not given), or the reason
// its folder cannot take one (ENOENT, ENOTDIR, EACCES, EROFS, ...).
int outputPathProblem(const std::string& path, bool replace);

// Creates the file for path, unnamed in path's folder or, where that is
// refused, under the name path + partPattern, whose six X are made unique
// (".XXXXXX.part"); an unnamed file that replaces another passes through
// such a name too, for an instant. False with errno set. Call it before the process starts
// threads: it reads the umask.
bool createPendingFile(const std::string& path, const char* partPattern, PendingFile* file);

// As createPendingFile, always under a temporary name.
bool createNamedPendingFile(const std::string& path, const char* partPattern, PendingFile* file);

// A path that opens the file, for a library that opens files by name: its
// temporary name, or its descriptor's entry in /proc/self/fd.
std::string pendingFileOpenPath(const PendingFile& file);

// Puts the complete file in place under its name and closes it: with
// replace, over a file of that name at one stroke (no moment without one);
// without, never over one that has appeared meanwhile (EEXIST). Gives 0 or
// the error, in which case the file is discarded.
int publishPendingFile(PendingFile* file, bool replace);

// Closes the file and removes its temporary name, if it has one.
void discardPendingFile(PendingFile* file);
