/*
 * Converts an argument to whichever form is requested: text is parsed and cut to 16 bits, a number
 * is formatted into the argument itself.
 */
#include "call_argument.h"

#include <cstdlib>

namespace zvhost {

uint16_t IntAnswer(const Argument &arg) {
    int32_t n = arg.text ? static_cast<int32_t>(std::strtol(arg.text->data(), nullptr, 10)) : arg.number;
    return static_cast<uint16_t>(n);
}

const char *TextAnswer(Argument &arg) {
    if (arg.text) return arg.text->data();
    arg.numberText = std::to_string(arg.number);
    return arg.numberText.c_str();
}

}  // namespace zvhost
