// The linker's refusal: a message that names the cause, for the user.
#pragma once

#include <stdexcept>
#include <string>

namespace ne {

struct LinkError : std::runtime_error {
    explicit LinkError(const std::string &message) : std::runtime_error(message) {}
};

}  // namespace ne
