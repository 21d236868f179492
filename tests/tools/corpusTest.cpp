// Every real module of the corpus (when it is present): xmrender prints its
// figures and renders exactly two seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/moduleFiles.h"
#include "tests/tools/toolModules.h"
#include "tests/tools/toolRunner.h"

namespace {

const std::string XMRENDER = ZYM_XMRENDER;

std::vector<std::string> corpusModules() {
    std::vector<std::string> modules;
    for (const std::filesystem::path& module : moduleFilesIn(ZYM_XM_CORPUS)) modules.push_back(module.string());
    return modules;
}

TEST(RenderCorpus, EveryModuleRendersAndShowsItsFigures) {
    std::vector<std::string> modules = corpusModules();
    if (modules.empty()) GTEST_SKIP() << "no module corpus at " << ZYM_XM_CORPUS;
    ScratchFolder scratch;
    for (const std::string& module : modules) {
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
