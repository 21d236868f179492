// The tools' output files: one being written has no name in its folder (or
// only a temporary one, where unnamed files are refused), appears under its
// own name only once put in place, never over a file that appeared meanwhile
// unless it replaces it, and leaves nothing when discarded; an output path
// that cannot take a file is told apart before one is made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "tests/tools/toolRunner.h"
#include "tools/moduleTools/pendingFile.h"

namespace {

// The names in a folder, sorted.
std::vector<std::string> folderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The two ways a pending file is made: unnamed where the file system allows
// it (as here), and under a temporary name where it does not.
struct Making {
    const char* name;
    bool (*create)(const std::string& path, const char* partPattern, PendingFile* file);
    bool named;
};
const Making MAKINGS[] = {{"unnamed", createPendingFile, false}, {"named", createNamedPendingFile, true}};

// Writes text at the end of the file, through a descriptor of its own opened
// by the file's open path, as a library that opens files by name does.
void writeByName(const PendingFile& file, const std::string& text) {
    const int fd = open(pendingFileOpenPath(file).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
}

const std::vector<uint8_t> NEW_BYTES = {'n', 'e', 'w'};

TEST(PendingFile, AppearsUnderItsNameOnlyOncePutInPlace) {
    const mode_t mask = umask(027);
    for (const Making& making : MAKINGS) {
        SCOPED_TRACE(making.name);
        ScratchFolder scratch;
        PendingFile file;
        ASSERT_TRUE(making.create(scratch.file("out.wav"), ".XXXXXX.part", &file)) << std::strerror(errno);
        writeByName(file, "new");
        const std::vector<std::string> whileWritten = folderNames(scratch.path);
        if (making.named) {
            ASSERT_EQ(whileWritten.size(), 1u);
            EXPECT_EQ(whileWritten[0].size(), std::string("out.wav.XXXXXX.part").size()) << whileWritten[0];
            EXPECT_EQ(whileWritten[0].rfind("out.wav.", 0), 0u) << whileWritten[0];
        } else {
            EXPECT_EQ(whileWritten, std::vector<std::string>{});
        }
        ASSERT_EQ(publishPendingFile(&file, false), 0);
        EXPECT_EQ(file.fd, -1);
        EXPECT_EQ(folderNames(scratch.path), std::vector<std::string>{"out.wav"});
        EXPECT_EQ(readFile(scratch.file("out.wav")), NEW_BYTES);
        struct stat status {};
        ASSERT_EQ(stat(scratch.file("out.wav").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0640u);
    }
    umask(mask);
}

TEST(PendingFile, TakesTheNameOfAFileThatAppearedMeanwhileOnlyWhenReplacing) {
    const std::vector<uint8_t> oldBytes = {'o', 'l', 'd'};
    for (const Making& making : MAKINGS) {
        for (bool replace : {false, true}) {
            SCOPED_TRACE(std::string(making.name) + (replace ? ", replacing" : ""));
            ScratchFolder scratch;
            PendingFile file;
            ASSERT_TRUE(making.create(scratch.file("out.mkv"), ".partial-XXXXXX", &file));
            writeByName(file, "new");
            writeFile(scratch.file("out.mkv"), oldBytes);
            EXPECT_EQ(publishPendingFile(&file, replace), replace ? 0 : EEXIST);
            EXPECT_EQ(file.fd, -1);
            EXPECT_EQ(folderNames(scratch.path), std::vector<std::string>{"out.mkv"});
            EXPECT_EQ(readFile(scratch.file("out.mkv")), replace ? NEW_BYTES : oldBytes);
        }
    }
}

TEST(PendingFile, LeavesNothingWhenDiscarded) {
    for (const Making& making : MAKINGS) {
        SCOPED_TRACE(making.name);
        ScratchFolder scratch;
        PendingFile file;
        ASSERT_TRUE(making.create(scratch.file("out.flac"), ".XXXXXX.part", &file));
        writeByName(file, "new");
        discardPendingFile(&file);
        EXPECT_EQ(file.fd, -1);
        EXPECT_EQ(folderNames(scratch.path), std::vector<std::string>{});
    }
}

TEST(PendingFile, ToldApartAreThePathsThatCannotTakeAFile) {
    ScratchFolder scratch;
    std::filesystem::create_directory(scratch.file("folder.wav"));
    writeFile(scratch.file("existing.wav"), NEW_BYTES);
    std::filesystem::create_symlink(scratch.file("nowhere.wav"), scratch.file("dangling.wav"));
    const struct {
        const char* path;  // in the scratch folder
        bool replace;
        int problem;
    } cases[] = {
        {"new.wav", false, 0},
        {"folder.wav", true, EISDIR},
        {"folder.wav", false, EISDIR},
        {"existing.wav", false, EEXIST},
        {"existing.wav", true, 0},
        {"dangling.wav", false, EEXIST},
        {"missing/new.wav", true, ENOENT},
        {"existing.wav/new.wav", true, ENOTDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.replace ? ", replacing" : ""));
        EXPECT_EQ(outputPathProblem(scratch.file(c.path), c.replace), c.problem);
        PendingFile file;
        if (c.problem == 0) {
            ASSERT_TRUE(createPendingFile(scratch.file(c.path), ".XXXXXX.part", &file));
            discardPendingFile(&file);
        } else if (c.problem == ENOENT || c.problem == ENOTDIR) {
            EXPECT_FALSE(createPendingFile(scratch.file(c.path), ".XXXXXX.part", &file));
        }
    }
}

}  // namespace
