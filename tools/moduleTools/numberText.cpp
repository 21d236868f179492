/*
 * Parses with strtod and strtoll, and writes the caller's value only on success.
 */
#include "tools/moduleTools/numberText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

bool readNumber(const std::string& text, double* value) {
    // A successful strtod leaves errno alone, so an old error would reject good text.
    errno = 0;
    char* end = nullptr;
    double parsed = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(parsed)) return false;
    *value = parsed;
    return true;
}

bool readWholeNumber(const std::string& text, int64_t* value) {
    errno = 0;
    char* end = nullptr;
    long long parsed = std::strtoll(text.c_str(), &end, 10);
    // Empty text would pass the end test, as end then points at its terminator.
    if (text.empty() || *end != '\0' || errno != 0) return false;
    *value = parsed;
    return true;
}
