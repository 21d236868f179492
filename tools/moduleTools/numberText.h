// Numbers read from the text of a command line: the whole text must be the
// number.
#pragma once

#include <cstdint>
#include <string>

// Reads text as a double (whole string, finite); false otherwise.
bool readNumber(const std::string& text, double* value);

// Reads text as a whole decimal number; false otherwise.
bool readWholeNumber(const std::string& text, int64_t* value);
