// The host's side of one call: the call block and the stack of 10-byte
// argument slots below its top, argument k at argTop - 10 k. Each slot holds
// its argument's number (bytes 0-1) and kind (byte 2, 1 for a text) as the
// host's own data, so a request for a slot the library overwrote shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "call_argument.h"
#include "zvext.h"

namespace zvhost {

// The result the library set, its text copied while the request ran.
struct CallResult {
    int count = 0;
    uint16_t type = 0;
    intptr_t value = 0;
    std::string text;
};

class CallFrame {
public:
    // Lays out a call with these arguments and item count; the result type
    // is preset to no type, so a library that leaves it shows.
    void Begin(std::vector<Argument> args, uint16_t itemCount);
    // Ends the call: no slot is valid any more.
    void Clear();

    CallBlock &Block() { return block_; }
    const CallBlock &Block() const { return block_; }
    size_t Count() const { return args_.size(); }

    // The argument number k of a slot address argTop - 10 k (k may exceed
    // the arguments given); 0 for any other address.
    size_t SlotOf(const void *target) const;
    // The argument a request addresses, or null with the fault in error.
    Argument *ArgAt(const void *target, std::string &error);

    // Keeps a result of TYPE_INT or TYPE_STRING; false for another type.
    bool KeepResult(uint16_t type, intptr_t value);
    const CallResult &Result() const { return result_; }

    // The numbers of the text arguments whose length the library changed.
    std::vector<size_t> ChangedLengths() const;

private:
    CallBlock block_{};
    std::vector<char> stack_;
    std::vector<Argument> args_;
    std::vector<size_t> lengths_;
    CallResult result_;
};

}  // namespace zvhost
