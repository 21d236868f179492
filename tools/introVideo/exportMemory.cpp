#include "tools/introVideo/exportMemory.h"

#include "tools/introVideo/mediaPlan.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The encoder thread counts an export runs, fewest first.
constexpr int threadChoices[] = {1, 2, 4, MOST_ENCODER_THREADS};
constexpr std::size_t CHOICES = std::size(threadChoices);

// An export's peak memory: fixed bytes, and bytes per pixel of the picture
// for each of the thread choices.
struct MemoryModel {
    const char* encoder;  // null: any other encoder
    int pixelFormat;      // -1: any
    double fixedBytes;
    double bytesPerPixel[CHOICES];
};

// The peak resident memory of one-second exports at 3840 x 2160 and
// 4096 x 4096 with 1, 2, 4 and 8 encoder threads, each encoder with its
// plan's settings (libx264rgb at qp 0, as the lossless plan runs it): the
// fixed part from the line through the two with one thread, the part per
// pixel the larger the two give for each thread count, rounded up. x264
// holds frames for each thread (and a lookahead thread from two threads on);
// VP9 little more than its own. FFV1, which holds a worst-case packet of the
// picture's size, by its exports of 5.2 to 8 million pixels. The export's
// own part (the drawing, the read-back and the frames handed over) is about
// 20 bytes a pixel, the rest the encoder's; of another encoder only that
// part and a frame or two are known.
const MemoryModel models[] = {
    {"libx264", AV_PIX_FMT_YUV420P, 145e6, {83, 105, 117.5, 149}},
    {"libx264", AV_PIX_FMT_YUV444P, 205e6, {140.5, 179.5, 203.5, 261}},
    {"libx264rgb", -1, 170e6, {50, 68.5, 105, 178}},
    {"libvpx-vp9", AV_PIX_FMT_YUV420P, 185e6, {85, 85.5, 87, 90}},
    {"libvpx-vp9", AV_PIX_FMT_YUV444P, 210e6, {102.5, 103, 104.5, 107.5}},
    {"ffv1", -1, 100e6, {196, 196, 196, 196}},
    {nullptr, -1, 165e6, {24, 24, 24, 24}},
};

// The model of the plan's encoder and pixel format: the one measured, else
// the largest of its encoder's, else the one for any other encoder.
const MemoryModel& modelFor(const VideoCodecPlan& plan) {
    const MemoryModel* found = nullptr;
    for (const MemoryModel& model : models) {
        if (model.encoder == nullptr || plan.encoder != model.encoder) {
            continue;
        }
        if (model.pixelFormat == -1 || model.pixelFormat == plan.pixelFormat) {
            return model;
        }
        if (found == nullptr || model.bytesPerPixel[0] > found->bytesPerPixel[0]) {
            found = &model;
        }
    }
    return found != nullptr ? *found : models[std::size(models) - 1];
}

// The thread choice that covers `threads`: the fewest choices holding at least
// as many, the most for more.
std::size_t choiceFor(int threads) {
    std::size_t choice = 0;
    while (choice + 1 < CHOICES && threadChoices[choice] < threads) {
        ++choice;
    }
    return choice;
}

}  // namespace

double exportMemoryBytes(const VideoCodecPlan& plan, double pixels, int threads) {
    const MemoryModel& model = modelFor(plan);
    return model.fixedBytes + pixels * model.bytesPerPixel[choiceFor(threads)];
}

int encoderThreadsFor(const VideoCodecPlan& plan, double pixels, int cores) {
    int threads = 1;
    for (const int choice : threadChoices) {
        if (choice <= cores && exportMemoryBytes(plan, pixels, choice) <= EXPORT_MEMORY_AIM) {
            threads = choice;
        }
    }
    return threads;
}

bool pictureFitsMemory(const VideoCodecPlan& plan, int width, int height, std::string* reason) {
    const double pixels = double(width) * double(height);
    const double need = exportMemoryBytes(plan, pixels, 1);
    if (need <= EXPORT_MEMORY_LIMIT) {
        return true;
    }
    const MemoryModel& model = modelFor(plan);
    const double most = (EXPORT_MEMORY_LIMIT - model.fixedBytes) / model.bytesPerPixel[0];
    char text[320];
    std::snprintf(text, sizeof text,
                  "--size %dx%d: %s pictures of %.1f million pixels would take about %.1f GB to encode; "
                  "intro-video keeps within %.1f GB, which holds up to %.1f million",
                  width, height, plan.label.c_str(), pixels / 1e6, need / 1e9, EXPORT_MEMORY_LIMIT / 1e9,
                  most / 1e6);
    *reason = text;
    return false;
}
