// Every real module of the corpus (when it is present): xmrender prints its
// figures and renders exactly two seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/corpus.h"
#include "tests/tools/toolModules.h"
#include "tests/tools/toolRunner.h"

using namespace zym::detail;

namespace {

TEST(RenderCorpus, EveryModuleRendersAndShowsItsFigures) {
    const Corpus corpus = findCorpus();
    ZYM_REQUIRE_CORPUS(corpus);
    ScratchFolder scratch;
    for (const std::filesystem::path& path : corpus.modules) {
        const std::string module = path.string();
        SCOPED_TRACE(module);
        ToolRun info = runTool(XMRENDER, {"--info", module});
        EXPECT_EQ(info.exitStatus, 0) << info.err;
        EXPECT_NE(info.out.find("BPM:"), std::string::npos);
        ToolRun render = runTool(XMRENDER, {module, scratch.file("out.flac"), "--seconds", "2", "-f"});
        ASSERT_EQ(render.exitStatus, 0) << render.err;
        EXPECT_EQ(readAudio(scratch.file("out.flac")).frames, 2 * 44100);
    }
}

}  // namespace
