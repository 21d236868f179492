// The frame tool through a real (off-screen) OpenGL context: frame 4 holds the
// first fan blade, green on black.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<png_byte> rgb;

    const png_byte* at(int x, int row) const { return rgb.data() + std::size_t(row * width + x) * 3; }
};

bool readPng(const std::string& path, Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        return false;
    }
    png.format = PNG_FORMAT_RGB;
    image.width = int(png.width);
    image.height = int(png.height);
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
}

// The window pixel (column, row from the top) showing scene point (x, y) at
// z = -4 through the mirrored frustum.
std::pair<int, int> pixelOf(double x, double y) {
    const double ndcX = -2.0 * x / 4.0;
    const double ndcY = 2.0 / (2 * 0.2811127305030823) * y / 4.0;
    const int column = int((ndcX + 1.0) / 2.0 * 1366.0);
    const int fromBottom = int((ndcY + 1.0) / 2.0 * 768.0);
    return {column, 767 - fromBottom};
}

TEST(FrameTool, DrawsTheFirstFanBladeGreenOnBlack) {
    const auto outDir = std::filesystem::temp_directory_path() /
                        ("intro-frames-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(outDir);
    // The OpenGL driver, loaded and unloaded at run time, keeps allocations
    // that a sanitizer build's leak check cannot attribute: it stays off for
    // the tool's run (address and undefined-behaviour checks stay on).
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    const std::string command = "ASAN_OPTIONS='" + std::string(sanitizerOptions ? sanitizerOptions : "") +
                                ":detect_leaks=0' " + INTRO_FRAMES_PATH + " " + outDir.string() + " 4 > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Image image;
    ASSERT_TRUE(readPng((outDir / "frame-00004.png").string(), image));
    std::filesystem::remove_all(outDir);
    ASSERT_EQ(image.width, 1366);
    ASSERT_EQ(image.height, 768);

    // Inside the blade whichever way its crossed outline is split, and
    // between the stripes.
    const auto [bladeX, bladeY] = pixelOf(-0.12, 0.33);
    const png_byte* blade = image.at(bladeX, bladeY);
    EXPECT_LE(blade[0], 8);
    EXPECT_GE(blade[1], 240);
    EXPECT_NEAR(blade[2], 153, 12);

    const std::pair<int, int> outside[] = {
        {10, 10}, {1355, 757}, {200, 600}, pixelOf(0.3, -0.4), pixelOf(-0.3, 0.6)};
    for (const auto& [x, y] : outside) {
        const png_byte* pixel = image.at(x, y);
        EXPECT_LE(pixel[0] + pixel[1] + pixel[2], 8) << "at " << x << ", " << y;
    }
}

}  // namespace
