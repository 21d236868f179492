// The module corpus for the tests: a folder of real modules that nobody here
// wrote. It is the folder named by ZYM_XM_CORPUS when that is set in the
// environment, else the folder the build was configured with
// (ZYM_XM_CORPUS_DIR, by default the xm-corpus folder beside the checkout).
// Without it the corpus tests skip, so that a developer who has no corpus can
// run everything else; asked for through ZYM_XM_CORPUS, or present but
// holding no module, it makes them fail.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

enum class CorpusState { Absent, Broken, Present };

struct Corpus {
    CorpusState state = CorpusState::Absent;
    std::filesystem::path folder;
    std::vector<std::filesystem::path> modules;  // sorted; empty unless Present
    std::string problem;                         // why it is Absent or Broken
};

// Looks at the corpus folder as it is now.
Corpus findCorpus();

// For value-parameterised tests: the corpus modules, or one empty path that
// stands for a missing or broken corpus (ZYM_REQUIRE_CORPUS then skips or
// fails that test).
std::vector<std::filesystem::path> corpusModulesOrPlaceholder();

// At the top of a test body or SetUp(): skips the test when the corpus is
// absent, fails it when the corpus is broken.
#define ZYM_REQUIRE_CORPUS(corpus)                                                   \
    do {                                                                             \
        if ((corpus).state == CorpusState::Absent) GTEST_SKIP() << (corpus).problem; \
        if ((corpus).state == CorpusState::Broken) FAIL() << (corpus).problem;       \
    } while (false)
