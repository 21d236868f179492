// The one rule for tests that need an X display: skip when DISPLAY is unset
// or empty (a developer without X can still run everything else), fail when
// DISPLAY names a display that does not open (a test runner whose X server is
// broken must not pass by skipping).
#pragma once

#include <gtest/gtest.h>

#include <string>

// What DISPLAY offers this process.
enum class TestDisplay { Unset, Unusable, Usable };

// Looks at DISPLAY and, when it is set, opens that display once and keeps
// the connection; the answer holds for the rest of the process.
TestDisplay testDisplay();

// The value of DISPLAY, or "" when it is unset.
std::string displayName();

// At the top of a test body or SetUp(): skips the test without a display,
// fails it when DISPLAY is set but the display does not open.
#define ZYM_REQUIRE_DISPLAY()                                                                          \
    do {                                                                                               \
        const TestDisplay zymDisplay = testDisplay();                                                  \
        if (zymDisplay == TestDisplay::Unset) GTEST_SKIP() << "needs an X display (DISPLAY is unset)"; \
        if (zymDisplay != TestDisplay::Usable)                                                         \
            FAIL() << "DISPLAY=" << displayName() << " is set but that X display does not open";       \
    } while (false)
