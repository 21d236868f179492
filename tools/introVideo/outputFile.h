// The video is written into a file without a name in its folder and linked
// under its final name only once complete (see pendingFile.h), so the final
// name never holds a partial file and nothing is left when the export ends
// early, even killed outright. Where the file system makes no unnamed files,
// the file is written under a temporary name beside its final one instead.
#pragma once

#include <string>

#include "tools/moduleTools/pendingFile.h"

struct OutputFile {
    std::string finalPath;
    PendingFile pending;  // the muxer opens it by pendingFileOpenPath
};

// Creates the file for FINAL in FINAL's directory (unnamed, or as
// "FINAL.partial-XXXXXX"), with the permissions a new file gets there once
// committed. False with a reason: FINAL exists (unless `replace`) or is a
// directory, its directory is missing or not writable.
bool reserveOutput(const std::string& finalPath, bool replace, OutputFile* file, std::string* reason);

// Puts the finished file in place under the final name; over a file that has
// appeared there meanwhile only when `replace`. The file is discarded when
// that fails.
bool commitOutput(OutputFile* file, bool replace, std::string* reason);

// Discards the file, leaving nothing.
void discardOutput(OutputFile* file);
