// One argument of a call as the host keeps it, and how the host answers the
// library's two argument requests for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zvhost {

struct Argument {
    // A text: the host's own bytes with their terminating zero, which the
    // library may change in place. Null for an integer.
    std::vector<char> *text = nullptr;
    int32_t number = 0;
    std::string numberText;  // an integer handed out as a text, kept for the call
};

// HSVC_GET_INT_ARG: an integer, or a text's leading decimal integer; the
// low 16 bits.
uint16_t IntAnswer(const Argument &arg);

// HSVC_GET_STRING_ARG: a text's own bytes, or an integer's decimal text (a
// copy that lives as long as the argument).
const char *TextAnswer(Argument &arg);

}  // namespace zvhost
