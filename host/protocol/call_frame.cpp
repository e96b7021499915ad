#include "call_frame.h"

#include <cstring>

namespace zvhost {

namespace {
constexpr uint8_t kNoType = 0x77;
}

void CallFrame::Begin(std::vector<Argument> args, uint16_t itemCount) {
    args_ = std::move(args);
    lengths_.clear();
    for (const Argument &a : args_) lengths_.push_back(a.text ? std::strlen(a.text->data()) : 0);
    // One slot per argument below the top, and one above it so that the top
    // itself is an address inside the stack.
    size_t n = args_.size();
    stack_.assign(ZV_SLOT_SIZE * (n + 1), '\0');
    block_ = CallBlock{};
    block_.resultType = kNoType;
    block_.itemCount = itemCount;
    block_.argTop = stack_.data() + ZV_SLOT_SIZE * n;
    for (size_t k = 1; k <= n; ++k) {
        char *slot = block_.argTop - ZV_SLOT_SIZE * k;
        slot[0] = static_cast<char>(k & 0xFF);
        slot[1] = static_cast<char>(k >> 8);
        slot[2] = args_[k - 1].text ? 1 : 0;
    }
    result_ = CallResult{};
}

void CallFrame::Clear() {
    stack_.clear();
    args_.clear();
    lengths_.clear();
}

size_t CallFrame::SlotOf(const void *target) const {
    // Only differences of addresses are taken until the slot is known to lie
    // inside the stack.
    uintptr_t p = reinterpret_cast<uintptr_t>(target);
    uintptr_t top = reinterpret_cast<uintptr_t>(block_.argTop);
    if (stack_.empty() || p >= top || (top - p) % ZV_SLOT_SIZE != 0) return 0;
    return (top - p) / ZV_SLOT_SIZE;
}

Argument *CallFrame::ArgAt(const void *target, std::string &error) {
    size_t k = SlotOf(target);
    if (k == 0) {
        error = "argument request for an address that is no argument slot";
        return nullptr;
    }
    if (k > args_.size()) {
        error = "argument " + std::to_string(k) + " requested of a call with " + std::to_string(args_.size());
        return nullptr;
    }
    const unsigned char *slot = static_cast<const unsigned char *>(target);
    if (static_cast<size_t>(slot[0] | (slot[1] << 8)) != k) {
        error = "argument slot " + std::to_string(k) + " does not hold its argument";
        return nullptr;
    }
    return &args_[k - 1];
}

bool CallFrame::KeepResult(uint16_t type, intptr_t value) {
    ++result_.count;
    result_.type = type;
    result_.value = value;
    // The text is copied now: it may lie in the library's stack.
    if (type == TYPE_STRING) result_.text = value ? reinterpret_cast<const char *>(value) : "";
    return type == TYPE_INT || type == TYPE_STRING;
}

std::vector<size_t> CallFrame::ChangedLengths() const {
    std::vector<size_t> changed;
    for (size_t k = 0; k < args_.size(); ++k)
        if (args_[k].text && std::strlen(args_[k].text->data()) != lengths_[k]) changed.push_back(k + 1);
    return changed;
}

}  // namespace zvhost
