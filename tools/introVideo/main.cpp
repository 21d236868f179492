// intro-video OUT [--lossless] [--chroma 420|444] [--seconds S] [--from S] [--size WxH]
// Exports the intro, drawn off screen at 60 frames per second with the
// embedded song's sound, to a .mkv, .mp4 or .webm file.
#include "app/credits.h"
#include "app/window.h"
#include "tools/introVideo/exportMemory.h"
#include "tools/introVideo/exportPipeline.h"
#include "tools/introVideo/introAudio.h"
#include "tools/introVideo/mediaPlan.h"
#include "tools/introVideo/mediaWriter.h"
#include "tools/introVideo/outputFile.h"
#include "tools/introVideo/progressBar.h"
#include "tools/introVideo/stopSignals.h"
#include "tools/introVideo/videoPicture.h"
#include "tools/introVideo/videoOptions.h"
#include "tools/introVideo/videoSpan.h"
#include "tools/offscreen/offscreenContext.h"
#include "tools/moduleTools/toolStatus.h"
#include "tools/offscreen/offscreenIntro.h"

extern "C" {
#include <libavutil/log.h>
}

#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

namespace {

constexpr int EXIT_CANNOT_DRAW = EXIT_BAD_INPUT;
// Not an exit status: the program dies of the stop signal instead.
constexpr int EXIT_STOPPED = 1000;

// Prints one error line naming what failed, and gives status.
int fail(int status, const std::string& subject, const std::string& reason) {
    if (subject.empty()) {
        std::fprintf(stderr, "intro-video: %s\n", reason.c_str());
    } else {
        std::fprintf(stderr, "intro-video: %s: %s\n", subject.c_str(), reason.c_str());
    }
    return status;
}

// Everything an export needs, worked out from the command line.
struct ExportRequest {
    VideoOptions options;
    MediaPlan plan;
    VideoSpan span;
    OutputFile file;
};

// Draws and encodes into the reserved file; gives the exit status.
int exportInto(ExportRequest* request) {
    OffscreenContext offscreen;
    VideoPicture picture;
    IntroAudio audio;
    MediaWriter writer;
    std::string reason;
    if (!openOffscreenIntro(&offscreen, &reason)) {
        return fail(EXIT_CANNOT_DRAW, "", "cannot draw off screen: " + reason);
    }
    creditPauseEnabled = false;
    int status = EXIT_DONE;
    ProgressBar progress;
    startProgressBar(&progress, !request->options.quiet && isatty(STDERR_FILENO) == 1, request->span.frameCount);
    const VideoOptions& options = request->options;
    if (!openVideoPicture(&picture, options.width > 0 ? options.width : INTRO_WIDTH,
                          options.height > 0 ? options.height : INTRO_HEIGHT, &reason) ||
        !openIntroAudio(&audio, request->span.firstFrame * AUDIO_FRAMES_PER_VIDEO_FRAME, &reason)) {
        status = fail(EXIT_CANNOT_DRAW, "", reason);
    } else if (!openMediaWriter(&writer, request->plan, pendingFileOpenPath(request->file.pending), picture.width,
                                picture.height, &reason)) {
        status = fail(EXIT_OUTPUT_FAILED, options.output, reason);
    } else {
        const ExportJob job{request->span, &picture, &writer, &audio, &stopSignal, &progress};
        const ExportOutcome outcome = runExport(job, &reason);
        if (outcome == ExportOutcome::failed) {
            status = fail(EXIT_OUTPUT_FAILED, request->options.output, reason);
        } else if (outcome == ExportOutcome::stopped) {
            status = fail(EXIT_STOPPED, "", "interrupted; " + request->options.output + " not written");
        }
    }
    closeMediaWriter(&writer);
    closeIntroAudio(&audio);
    closeVideoPicture(&picture);
    closeOffscreenContext(&offscreen);
    return status;
}

// Works out the plan and the frames; gives -1 to go on, else the status.
int prepareRequest(int argc, char** argv, ExportRequest* request) {
    const int status = parseVideoOptions(argc, argv, &request->options);
    if (status >= 0) {
        return status;
    }
    const VideoOptions& options = request->options;
    std::string reason;
    if (!planMedia(options.output, options.lossless, &request->plan, &reason) ||
        !chooseChroma(&request->plan, options.chroma, options.lossless, &reason) ||
        !videoSpanFor(options.from, options.seconds, &request->span, &reason)) {
        return commandLineError("intro-video", reason);
    }
    if (!chooseEncoders(&request->plan, options.videoEncoder, options.audioEncoder, &reason)) {
        return fail(EXIT_OUTPUT_FAILED, options.output, reason);
    }
    const int width = options.width > 0 ? options.width : INTRO_WIDTH;
    const int height = options.height > 0 ? options.height : INTRO_HEIGHT;
    if (!pictureFitsMemory(request->plan.video, width, height, &reason)) {
        return commandLineError("intro-video", reason);
    }
    request->plan.video.threads = encoderThreadsFor(request->plan.video, double(width) * double(height),
                                                    int(std::thread::hardware_concurrency()));
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    ExportRequest request;
    const int prepared = prepareRequest(argc, argv, &request);
    if (prepared >= 0) {
        return prepared;
    }
    handleStopSignals();
    holdStopSignals(true);
    std::string reason;
    const bool reserved = reserveOutput(request.options.output, request.options.force, &request.file, &reason);
    // An unnamed file has no name to remove: it goes with the process.
    const std::string& partPath = request.file.pending.partPath;
    removeOnStop(reserved && !partPath.empty() ? partPath.c_str() : nullptr);
    holdStopSignals(false);
    if (!reserved) {
        return fail(EXIT_OUTPUT_FAILED, request.options.output, reason);
    }
    // The libraries' own reports of errors stay; their progress chatter goes.
    av_log_set_level(AV_LOG_ERROR);
    int status = exportInto(&request);
    if (status == EXIT_DONE && !commitOutput(&request.file, request.options.force, &reason)) {
        status = fail(EXIT_OUTPUT_FAILED, request.options.output, reason);
    }
    discardOutput(&request.file);
    if (status == EXIT_STOPPED) {
        dieOfStopSignal();
    }
    return status;
}
