/*
 * Shows timed lines of text that fade and bob as the timeline advances. A step is looked up in the
 * window table, and the window found supplies the text, the height of the bob and the amount by
 * which textPhase moves. textPhase carries the fade from one frame to the next, and both drawing
 * and skipping advance it, so a frame must go through just one of the two.
 */
#include "app/credits.h"

#include "app/font.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

// Windows come in pairs, the first lowering textPhase and the second raising it. At one frame per
// step, 351 to 374 makes 24 changes of -0.1, from 1.0 to about -1.4, and 376 to 399 brings it
// back.
const CreditWindow creditWindows[34] = {
    {351, 374, "      VORN Presents          ", -0.1f, 24},
    {376, 399, "      VORN Presents          ", 0.1f, 24},
    {401, 424, "  A ZYMBRANTIC INTRO!          ", -0.1f, 24},
    {426, 449, "  A ZYMBRANTIC INTRO!          ", 0.1f, 24},
    {451, 474, "      CODE - VORN          ", -0.1f, 24},
    {476, 499, "      CODE - VORN          ", 0.1f, 24},
    {501, 524, "      GFX - VORN          ", -0.1f, 24},
    {526, 549, "      GFX - VORN          ", 0.1f, 24},
    {551, 574, "   MUSIC - SELDRIK          ", -0.1f, 24},
    {576, 599, "   MUSIC - SELDRIK          ", 0.1f, 24},
    {626, 649, "Thanks to the following          ", -0.1f, 24},
    {651, 674, "Thanks to the following          ", 0.1f, 24},
    {676, 699, "Tundra808 for inspiration          ", -0.1f, 24},
    {701, 724, " Tundra808 for inspiration          ", 0.1f, 24},
    {726, 749, "Velocite for inspiration          ", -0.1f, 24},
    {751, 774, "Velocite for inspiration          ", 0.1f, 24},
    {801, 824, "GRAVO for awesomeness          ", -0.1f, 24},
    {826, 849, "GRAVO for awesomeness          ", 0.1f, 24},
    {851, 874, "QKX for great community          ", -0.1f, 24},
    {876, 899, "QKX for great community          ", 0.1f, 24},
    {901, 924, "Ludovar for beers          ", -0.1f, 24},
    {926, 949, "Ludovar for beers          ", 0.1f, 24},
    {951, 974, "My girlfriend Selvine          ", -0.1f, 24},
    {976, 999, "My girlfriend Selvine          ", 0.1f, 24},
    {1001, 1024, " Family and friends          ", -0.1f, 24},
    {1026, 1049, " Family and friends          ", 0.1f, 24},
    {1051, 1074, "   Well...          ", -0.1f, 24},
    {1076, 1099, "   Well...          ", 0.1f, 24},
    {1101, 1124, "No more to say          ", -0.1f, 24},
    {1126, 1149, "No more to say          ", 0.1f, 24},
    {1151, 1174, "Thanks for watching!          ", -0.1f, 24},
    {1176, 1199, "Thanks for watching!          ", 0.1f, 24},
    {1401, 1424, "...          ", -0.1f, 48},
    {1456, 1474, "...         ", 0.1f, 48},
};

float textPhase = 1.0f;
bool creditPauseEnabled = true;
unsigned long creditPausesOwed = 0;
std::chrono::steady_clock::time_point creditPauseDeadline = std::chrono::steady_clock::time_point::max();

const CreditWindow* creditWindowAt(int step) {
    for (const CreditWindow& window : creditWindows) {
        if (window.firstStep <= step && step <= window.lastStep) {
            return &window;
        }
    }
    return nullptr;
}

namespace {

// Draws `window`'s line in the colour and at the height textPhase gives.
void drawCreditLine(const CreditWindow& window) {
    // OpenGL clamps colours to 0..1, so phase 1 gives white and -0.1 or less gives black. The
    // colour must be set before drawText, because glRasterPos2i latches it.
    glColor3f(textPhase + 0.1f, textPhase, textPhase);
    const float bob = float(std::sin(double(textPhase)));
    const int y = int(384.0f + float(window.amplitude) * bob);
    // cos(10.0) is in radians, about -0.84, so x is 562 or 563. The visible motion is in y: phase
    // 1.0 with amplitude 24 gives 404.
    const int x = int(563.0 + std::cos(10.0) * double(bob));
    drawText(window.text, x, y);
}

}  // namespace

void drawCredits(int step) {
    const CreditWindow* window = creditWindowAt(step);
    if (window == nullptr) {
        return;
    }
    drawCreditLine(*window);
    // Changed after drawing, so the first line appears at phase 1.0.
    textPhase += window->phaseChange;
    ++creditPausesOwed;
    if (creditPauseEnabled) {
        const auto pauseEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(10);
        // A deadline already past makes sleep_until return at once.
        std::this_thread::sleep_until(std::min(pauseEnd, creditPauseDeadline));
    }
}

void skipCredits(int step) {
    const CreditWindow* window = creditWindowAt(step);
    if (window != nullptr) {
        // One addition per skipped frame repeats the float rounding of drawCredits.
        textPhase += window->phaseChange;
    }
}
