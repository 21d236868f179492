// The system's reason for a failure, worded for a tool's one-line message.
#pragma once

#include <string>

// strerror's text with a lower-case first letter ("no space left on device").
std::string systemReason(int error);
