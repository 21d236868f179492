/*
 * Decides whether the corpus tests run, skip or fail, from the environment and the folder's
 * content at the time of the call. A folder asked for by variable must exist, while the default
 * one may be missing. Either one counts as broken when moduleFilesIn finds nothing in it.
 */
#include "tests/support/corpus.h"

#include <cstdlib>
#include <system_error>

#include "tests/support/moduleFiles.h"

using namespace zym::detail;

namespace fs = std::filesystem;

Corpus findCorpus() {
    Corpus corpus;
    const char* asked = std::getenv("ZYM_XM_CORPUS");
    // A variable set to an empty string counts as unset.
    const bool required = asked != nullptr && *asked != '\0';
    corpus.folder = required ? fs::path(asked) : fs::path(ZYM_DEFAULT_XM_CORPUS);
    std::error_code error;
    if (!fs::is_directory(corpus.folder, error)) {
        corpus.state = required ? CorpusState::Broken : CorpusState::Absent;
        corpus.problem = required ? "ZYM_XM_CORPUS=" + corpus.folder.string() + " is not a folder"
                                  : "no module corpus at " + corpus.folder.string() +
                                        " (set ZYM_XM_CORPUS to a folder of modules to run these tests)";
        return corpus;
    }
    corpus.modules = moduleFilesIn(corpus.folder);
    if (corpus.modules.empty()) {
        corpus.state = CorpusState::Broken;
        corpus.problem = "the module corpus " + corpus.folder.string() + " holds no module";
        return corpus;
    }
    corpus.state = CorpusState::Present;
    return corpus;
}

std::vector<fs::path> corpusModulesOrPlaceholder() {
    const Corpus corpus = findCorpus();
    // One empty path still creates one test, which can report the problem; an empty list would
    // create none.
    if (corpus.state != CorpusState::Present) return {fs::path()};
    return corpus.modules;
}
