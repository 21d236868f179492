# Writes OUTPUT, a C++ source that holds the bytes of INPUT as the embedded
# module image (see embeddedModule.h).
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x..," 16 sixteenBytes)
string(REGEX REPLACE "(${sixteenBytes})" "\\1\n        " bytes "${bytes}")
get_filename_component(inputName "${INPUT}" NAME)
file(WRITE "${OUTPUT}.part"
"// Generated at build time from ${inputName}; edit that file, not this one.
#include \"assets/module/embeddedModule.h\"

namespace {

struct EmbeddedImage {
    int32_t size;
    uint8_t bytes[${size} + 1]; // one spare byte keeps an empty image valid C++
};

constexpr EmbeddedImage image = {
    ${size},
    {
        ${bytes}0
    }};

} // namespace

extern const int32_t embeddedModuleSize = image.size;
extern const uint8_t* const embeddedModule = image.bytes;
")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
