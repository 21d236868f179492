// The source records, the stream layer, and the memory and file sources:
// reads and seeks stay inside the image, whatever count, offset or origin they
// get, and sources over different images serve each their own.
#include <gtest/gtest.h>

#include <cstdio>
#include <numeric>
#include <string>
#include <unistd.h>

#include "assets/module/embeddedModule.h"
#include "assets/module/embeddedSource.h"
#include "song/fileSource.h"
#include "song/memorySource.h"
#include "song/moduleSource.h"

using namespace zym::detail;

namespace {

// Must stay below 0xEE, so that no byte of the image equals the filler the checks look for.
constexpr int32_t IMAGE_SIZE = 64;

std::vector<uint8_t> countingImage() {
    std::vector<uint8_t> image(IMAGE_SIZE);
    // Every byte equals its own offset, so a value that was read tells which position it came
    // from.
    std::iota(image.begin(), image.end(), 0);
    return image;
}

enum class Step { read, seek };

// One read or seek from a known position, with the outcome expected of it. The result of a seek
// row is left at 0 and not checked.
struct SourceCase {
    const char* what;
    int32_t startAt;  // position before the step (seek from the start)
    Step step;
    int32_t amount;    // read: count; seek: offset
    int32_t origin;    // seek only
    int32_t result;    // read only: bytes given
    int32_t position;  // position after the step
};

// Origin 0 counts from the start, 1 from the current position and 2 from the end, and the target
// is held within 0 to 64. From 10, an offset of -4 with origin 1 gives 6, while INT32_MAX with
// origin 1 stops at 64 rather than wrapping to a negative position. Origin 0x101 has the low byte
// 1, so 10 + 5 gives 15.
const SourceCase SOURCE_CASES[] = {
    {"read inside", 10, Step::read, 5, 0, 5, 15},
    {"read of 10 at 4 before the end", IMAGE_SIZE - 4, Step::read, 10, 0, 4, IMAGE_SIZE},
    {"read exactly to the end", IMAGE_SIZE - 4, Step::read, 4, 0, 4, IMAGE_SIZE},
    {"read at the end", IMAGE_SIZE, Step::read, 1, 0, 0, IMAGE_SIZE},
    {"read of a negative count", 10, Step::read, -5, 0, 0, 10},
    {"read of a huge count", 10, Step::read, INT32_MAX, 0, IMAGE_SIZE - 10, IMAGE_SIZE},
    {"seek from the start", 10, Step::seek, 20, 0, 0, 20},
    {"seek from the current position", 10, Step::seek, -4, 1, 0, 6},
    {"short seek forward from the current position", 10, Step::seek, 7, 1, 0, 17},
    {"seek to where the position is", 10, Step::seek, 10, 0, 0, 10},
    {"seek from the end back to the start", 10, Step::seek, -IMAGE_SIZE, 2, 0, 0},
    {"seek past the end stops there", 10, Step::seek, 100, 2, 0, IMAGE_SIZE},
    {"seek before the start stops there", 10, Step::seek, -11, 1, 0, 0},
    {"seek to a negative offset", 10, Step::seek, -1, 0, 0, 0},
    {"seek that overflows 32 bits", 10, Step::seek, INT32_MAX, 1, 0, IMAGE_SIZE},
    {"seek with origin 3 does nothing", 10, Step::seek, 5, 3, 0, 10},
    {"only the origin's low 8 bits count", 10, Step::seek, 5, 0x101, 0, 15},
};

// Runs every case against the source, which serves countingImage().
void runSourceCases(const ModuleSource* source) {
    for (const SourceCase& c : SOURCE_CASES) {
        SCOPED_TRACE(c.what);
        // A new stream for each case keeps a position left by one row from reaching the next.
        ModuleStream* stream = openModuleStream(source);
        // ASSERT macros return without a value, so this helper has to stay void.
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(streamTell(stream), 0);
        streamSeek(stream, c.startAt, 0);
        if (c.step == Step::read) {
            // The filler marks bytes that were not written, and the 8 spare bytes leave room to
            // check behind a read of the whole image.
            std::vector<uint8_t> destination(IMAGE_SIZE + 8, 0xEE);
            EXPECT_EQ(streamRead(destination.data(), c.amount, stream), c.result);
            for (int32_t i = 0; i < c.result; ++i) EXPECT_EQ(destination[static_cast<size_t>(i)], c.startAt + i);
            // The first byte after the copied ones must still be filler. The huge read from 10
            // gives 54 bytes, so index 54 is checked; a full 64 would check index 64, still inside
            // the 72.
            EXPECT_EQ(destination[static_cast<size_t>(std::max(c.result, 0))], 0xEE) << "copied past the count";
        } else {
            streamSeek(stream, c.amount, c.origin);
        }
        EXPECT_EQ(streamTell(stream), c.position);
        // The next read starts where the position says.
        uint8_t next = 0xEE;
        // Shows that the reported position is the one reads really use: at 10 the next byte is 10,
        // and at 64 nothing is given.
        EXPECT_EQ(streamRead(&next, 1, stream), c.position < IMAGE_SIZE ? 1 : 0);
        if (c.position < IMAGE_SIZE) {
            EXPECT_EQ(next, c.position);
        }
        closeModuleStream(stream);
    }
}

TEST(MemorySource, ReadsAndSeeksStayInsideTheImage) {
    const std::vector<uint8_t> image = countingImage();
    const ModuleSource source = memorySourceOver(image.data(), IMAGE_SIZE);
    runSourceCases(&source);
}

TEST(MemorySource, SourcesOverTwoImagesServeEachItsOwn) {
    const std::vector<uint8_t> image = countingImage();
    // None of these values occurs in the counting image, so a byte served from the wrong image is
    // recognised.
    const uint8_t other[3] = {200, 201, 202};
    const ModuleSource counting = memorySourceOver(image.data(), IMAGE_SIZE);
    const ModuleSource three = memorySourceOver(other, 3);
    ModuleStream* first = openModuleStream(&counting);
    ModuleStream* second = openModuleStream(&three);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both streams are open at once and their calls alternate, which would expose a position
    // shared between them.
    streamSeek(first, 7, 0);
    uint8_t a = 0, b = 0;
    EXPECT_EQ(streamRead(&b, 1, second), 1);
    EXPECT_EQ(streamRead(&a, 1, first), 1);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 200);
    streamSeek(second, 0, 2);
    EXPECT_EQ(streamTell(second), 3);
    // The seek to 7 plus one byte read makes 8; moving the second stream to its end at 3 must not
    // change that.
    EXPECT_EQ(streamTell(first), 8);
    closeModuleStream(first);
    closeModuleStream(second);
}

TEST(MemorySource, ServesTheEmbeddedImage) {
    const ModuleSource source = embeddedModuleSource();
    ModuleStream* stream = openModuleStream(&source);
    ASSERT_NE(stream, nullptr);
    // Offset 0 from the end puts the position at the image's size, so the stream has to be rewound
    // before the signature is read.
    streamSeek(stream, 0, 2);
    EXPECT_EQ(streamTell(stream), embeddedModuleSize);
    streamSeek(stream, 0, 0);
    char signature[17];
    EXPECT_EQ(streamRead(signature, 17, stream), 17);
    // The signature has no terminating zero, so the string is built with an explicit length.
    EXPECT_EQ(std::string(signature, 17), "Extended Module: ");
    closeModuleStream(stream);
}

TEST(MemorySource, EmptyOrNegativeImageGivesNothing) {
    const uint8_t byte = 1;
    // A negative size counts as an empty image: the stream still opens, but a read gives nothing
    // even though one byte exists, and a seek to 10 stays at 0.
    const ModuleSource source = memorySourceOver(&byte, -5);
    ModuleStream* stream = openModuleStream(&source);
    ASSERT_NE(stream, nullptr);
    uint8_t destination = 0;
    EXPECT_EQ(streamRead(&destination, 1, stream), 0);
    streamSeek(stream, 10, 0);
    EXPECT_EQ(streamTell(stream), 0);
    closeModuleStream(stream);
}

TEST(ModuleSource, AnyNullOperationLeavesNoSourceInstalled) {
    // Each pass leaves out a different one of the five operations.
    for (int missing = 0; missing < 5; ++missing) {
        SCOPED_TRACE(missing);
        // Starting from a working source shows that an incomplete install also removes what was
        // there before.
        ModuleSource source = embeddedModuleSource();
        ASSERT_TRUE(moduleSourceInstalled(&source));
        installModuleSource(&source, missing == 0 ? nullptr : memorySourceOpen,
                            missing == 1 ? nullptr : memorySourceClose, missing == 2 ? nullptr : memorySourceRead,
                            missing == 3 ? nullptr : memorySourceSeek, missing == 4 ? nullptr : memorySourceTell);
        EXPECT_FALSE(moduleSourceInstalled(&source));
        EXPECT_EQ(openModuleStream(&source), nullptr);
    }
    // A null source counts as one with nothing installed.
    EXPECT_FALSE(moduleSourceInstalled(nullptr));
    EXPECT_EQ(openModuleStream(nullptr), nullptr);
}

TEST(ModuleSource, NullStreamIsHarmless) {
    uint8_t destination = 0;
    // Callers may pass on the null that a failed open gave them: reading and telling return 0, and
    // seeking and closing do nothing.
    EXPECT_EQ(streamRead(&destination, 1, nullptr), 0);
    EXPECT_EQ(streamTell(nullptr), 0);
    streamSeek(nullptr, 1, 0);
    closeModuleStream(nullptr);
}

void* refusingOpen(const ModuleSource*) {
    return nullptr;
}

TEST(ModuleSource, SourceThatCannotOpenGivesNoStream) {
    ModuleSource source = {};
    installModuleSource(&source, refusingOpen, memorySourceClose, memorySourceRead, memorySourceSeek,
                        memorySourceTell);
    // Installed means that all five operations are set, not that opening will succeed, so callers
    // still have to check the stream for null.
    EXPECT_TRUE(moduleSourceInstalled(&source));
    EXPECT_EQ(openModuleStream(&source), nullptr);
}

// Puts the counting image in a temporary file of its own for each test, so the file source can run
// through the same cases as the memory source.
class FileSourceTest : public testing::Test {
protected:
    void SetUp() override {
        // mkstemp writes the final name over the X characters, so this must be a writable array,
        // and path is taken from it only after the call.
        char pattern[] = "/tmp/fileSourceTestXXXXXX";
        const int descriptor = mkstemp(pattern);
        ASSERT_GE(descriptor, 0);
        path = pattern;
        const std::vector<uint8_t> image = countingImage();
        ASSERT_EQ(write(descriptor, image.data(), image.size()), IMAGE_SIZE);
        close(descriptor);
    }
    // GoogleTest runs this even after a fatal failure in SetUp; if mkstemp failed, path is still
    // empty and there is no file to remove.
    void TearDown() override { std::remove(path.c_str()); }
    std::string path;
};

TEST_F(FileSourceTest, ReadsAndSeeksLikeTheMemorySource) {
    ModuleSource source = {};
    ASSERT_TRUE(installFileSource(&source, path.c_str()));
    runSourceCases(&source);
}

TEST_F(FileSourceTest, UnreadablePathInstallsNothing) {
    // Begins with an installed source, so the check below proves that a failed install clears it
    // instead of leaving the embedded module in place.
    ModuleSource source = embeddedModuleSource();
    // Built on the temporary file's unique name, so that no file is expected there.
    const std::string missing = path + ".missing";
    EXPECT_FALSE(installFileSource(&source, missing.c_str()));
    EXPECT_FALSE(moduleSourceInstalled(&source));
    EXPECT_FALSE(installFileSource(&source, nullptr));
}

}  // namespace
