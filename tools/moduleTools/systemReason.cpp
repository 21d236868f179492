/*
 * Turns an error number into strerror's text, lowering only an ASCII capital at its start.
 */
#include "tools/moduleTools/systemReason.h"

#include <cstring>

std::string systemReason(int error) {
    std::string text = std::strerror(error);
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}
