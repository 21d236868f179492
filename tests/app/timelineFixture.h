// Puts the timeline and the credits back at the start of the sequence.
#pragma once

#include "tests/app/frameLog.h"

#include "app/credits.h"
#include "app/timeline.h"

#include <gtest/gtest.h>

class TimelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        timeline = TimelineState{};
        textPhase = 1.0f;
        creditPauseEnabled = false;
        creditPausesOwed = 0;
        skipCoveredLayers = true;
        glRecorderClear();
    }
    void TearDown() override { SetUp(); }
};
