#include "tools/moduleTools/channelList.h"

#include <sstream>

#include "tools/moduleTools/numberText.h"

namespace {

// One channel number of the list, 1..32.
bool readChannel(const std::string& text, int64_t* channel) {
    // strtoll, behind readWholeNumber, also takes leading blanks and a sign; the digit test
    // refuses " 3" and "+3".
    return readWholeNumber(text, channel) && *channel >= 1 && *channel <= LISTED_CHANNELS &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

// One item: "N" or "N-M" with N <= M; adds its channels to mask.
bool addItem(const std::string& item, uint32_t* mask) {
    size_t dash = item.find('-');
    int64_t first = 0, last = 0;
    if (dash == std::string::npos) {
        if (!readChannel(item, &first)) return false;
        last = first;
    } else if (!readChannel(item.substr(0, dash), &first) || !readChannel(item.substr(dash + 1), &last) ||
               last < first) {
        return false;
    }
    // The range 3-5 sets bits 2 to 4, that is 0x1C. The one is unsigned so that channel 32 can
    // reach bit 31.
    for (int64_t channel = first; channel <= last; ++channel) *mask |= uint32_t{1} << (channel - 1);
    return true;
}

}  // namespace

bool parseChannelList(const std::string& text, uint32_t* mask, std::string* reason) {
    uint32_t channels = 0;
    std::istringstream items(text);
    std::string item;
    // getline yields no empty item after a final comma, so "1," has to be caught here; in "1,,2"
    // the empty item fails in addItem.
    bool valid = !text.empty() && text.back() != ',';
    while (valid && std::getline(items, item, ',')) valid = addItem(item, &channels);
    if (!valid) {
        *reason = "needs channel numbers from 1 to 32 or ranges like 3-5, separated by commas, not '" + text + "'";
        return false;
    }
    *mask = channels;
    return true;
}
