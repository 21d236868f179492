// The video is written under a temporary name beside its final one and
// renamed only once complete, so the final name never holds a partial file.
#pragma once

#include <string>

struct OutputFile {
    std::string finalPath;
    std::string partialPath;  // empty once committed or discarded
};

// Creates an empty file "FINAL.partial-XXXXXX" in FINAL's directory, with
// the permissions a new file gets there. False with a reason: FINAL exists
// (unless `replace`) or is a directory, its directory is missing or not
// writable.
bool reserveOutput(const std::string& finalPath, bool replace, OutputFile* file, std::string* reason);

// Renames the partial file to the final name; over a file that has appeared
// there meanwhile only when `replace`. The partial file is removed when
// that fails.
bool commitOutput(OutputFile* file, bool replace, std::string* reason);

// Removes the partial file.
void discardOutput(OutputFile* file);
