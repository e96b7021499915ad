#include "fake_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {
FakeHost *current = nullptr;

intptr_t CALLBACK Dispatch(uint16_t op, void *target, const char *name, uint16_t type, uint16_t aux,
                           intptr_t value) {
    return current->Answer(op, target, name, type, aux, value);
}
}  // namespace

FakeHost::FakeHost() { current = this; }
FakeHost::~FakeHost() {
    if (current == this) current = nullptr;
}

HostServiceProc FakeHost::Service() const {
    current = const_cast<FakeHost *>(this);
    return Dispatch;
}

std::vector<Request> FakeHost::RequestsOf(uint16_t op) const {
    std::vector<Request> out;
    for (const Request &r : requests)
        if (r.op == op) out.push_back(r);
    return out;
}

int FakeHost::SlotNumber(void *target) const {
    if (stack_.empty()) return 0;
    const char *top = block.argTop;
    const char *p = static_cast<const char *>(target);
    if (p >= top || p < stack_.data()) return 0;
    ptrdiff_t below = top - p;
    if (below % ZV_SLOT_SIZE != 0) return 0;
    return static_cast<int>(below / ZV_SLOT_SIZE);
}

intptr_t FakeHost::Answer(uint16_t op, void *target, const char *name, uint16_t type, uint16_t aux,
                          intptr_t value) {
    Request r{op, target, name ? name : "", type, aux, value, 0, 0};
    switch (op) {
    case HSVC_GET_VERSION: requests.push_back(r); return static_cast<uint16_t>(version);
    case HSVC_REGISTER: {
        requests.push_back(r);
        auto it = refusals.find(r.name);
        return it == refusals.end() ? 0 : it->second;
    }
    case HSVC_GET_INT_ARG:
    case HSVC_GET_STRING_ARG: {
        r.slot = SlotNumber(target);
        requests.push_back(r);
        if (r.slot < 1 || r.slot > static_cast<int>(args_.size())) {
            ADD_FAILURE() << "argument request outside the call's slots: " << r.slot;
            return 0;
        }
        const Arg &a = args_[r.slot - 1];
        if (op == HSVC_GET_INT_ARG)
            r.answer = static_cast<uint16_t>(a.isText ? std::atoi(storage_[r.slot - 1].data()) : a.number);
        else if (a.isText)
            r.answer = reinterpret_cast<intptr_t>(storage_[r.slot - 1].data());
        else
            r.answer = reinterpret_cast<intptr_t>(intTexts_[r.slot - 1].c_str());
        requests.back().answer = r.answer;
        return r.answer;
    }
    case HSVC_SET_RESULT:
        requests.push_back(r);
        EXPECT_EQ(target, &block);
        EXPECT_EQ(aux, 0);
        ++resultCount;
        resultType = type;
        resultValue = value;
        if (type == TYPE_STRING) resultText = reinterpret_cast<const char *>(value);
        return resultStatus;
    default:
        requests.push_back(r);
        ADD_FAILURE() << "unknown service " << op;
        return 0;
    }
}

uint16_t FakeHost::Reset(uint16_t tag) { return ZVLIBRESET(tag, Service()); }

uint16_t FakeHost::Call(uint16_t index, const std::vector<Arg> &args, int itemCount) {
    args_ = args;
    requests.clear();
    resultCount = 0;
    resultType = 0;
    resultValue = 0;
    resultText.clear();
    storage_.clear();
    intTexts_.clear();
    for (const Arg &a : args) {
        // Each text in a buffer of its exact size, so a write past it shows.
        storage_.emplace_back(a.text.begin(), a.text.end());
        storage_.back().push_back('\0');
        intTexts_.push_back(std::to_string(a.number));
    }
    // Argument k is the slot 10 k bytes below the top; the stack holds one
    // slot per argument and nothing above the top.
    stack_.assign(ZV_SLOT_SIZE * (args.size() + 1), '\x5A');
    block = CallBlock{};
    block.resultType = 0x77;  // the library must preset TYPE_INT
    block.itemCount = static_cast<uint16_t>(itemCount >= 0 ? itemCount : static_cast<int>(args.size()) + 1);
    block.argTop = stack_.data() + ZV_SLOT_SIZE * args.size();
    uint16_t status = ZVLIBFUNC(0, &block, index, Service(), 0x1234);
    argTexts.clear();
    for (const auto &s : storage_) argTexts.emplace_back(s.data());
    return status;
}
