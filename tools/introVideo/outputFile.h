// The video is written under a temporary name beside its final one and
// renamed only once complete, so the final name never holds a partial file.
#pragma once

#include <string>

struct OutputFile {
    std::string finalPath;
    std::string partialPath;  // empty once committed or discarded
};

// Creates an empty file "FINAL.partial-XXXXXX" in FINAL's directory, with
// the permissions a new file gets there. False with a reason (FINAL is a
// directory, its directory is missing or not writable).
bool reserveOutput(const std::string& finalPath, OutputFile* file, std::string* reason);

// Renames the partial file to the final name, replacing any file there.
bool commitOutput(OutputFile* file, std::string* reason);

// Removes the partial file.
void discardOutput(OutputFile* file);
