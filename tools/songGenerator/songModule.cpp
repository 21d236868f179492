/*
 * Fills a module from the parsed score and the synthesised instruments, leaving the caller's
 * module untouched if reading fails.
 */
#include "tools/songGenerator/songModule.h"

#include "tools/songGenerator/instruments.h"
#include "tools/songGenerator/score.h"

#include <utility>

using namespace zym::detail;

bool buildSongModule(const std::string& scoreDirectory, XmModule& module, std::string& error) {
    Score score;
    if (!readScore(scoreDirectory, score, error)) {
        return false;
    }
    // Starting afresh gives fields not set below their defaults.
    module = XmModule{};
    module.name = score.name;
    module.restartPosition = score.restart;
    module.channelCount = score.channelCount;
    module.flags = 0;  // Amiga periods
    module.defaultSpeed = score.speed;
    module.defaultBpm = score.bpm;
    // The score is local, so its lists can be moved.
    module.orders = std::move(score.orders);
    module.patterns = std::move(score.patterns);
    module.instruments = buildInstruments();
    return true;
}
