#include "recording_host.h"

#include <gtest/gtest.h>

std::vector<Request> RecordingHost::RequestsOf(uint16_t op) const {
    std::vector<Request> out;
    for (const Request &r : requests)
        if (r.op == op) out.push_back(r);
    return out;
}

intptr_t RecordingHost::Answer(uint16_t op, void *target, const char *name, uint16_t type, uint16_t aux,
                               intptr_t value) {
    Request r{op, target, name ? name : "", type, aux, value, 0, 0};
    if (op == HSVC_GET_INT_ARG || op == HSVC_GET_STRING_ARG) r.slot = static_cast<int>(frame.SlotOf(target));
    r.answer = ServiceHost::Answer(op, target, name, type, aux, value);
    requests.push_back(r);
    return r.answer;
}

uint16_t RecordingHost::Register(const std::string &name, uint16_t, intptr_t) { return Refusal(name); }

uint16_t RecordingHost::ResultSet(const zvhost::CallResult &result) {
    resultCount = result.count;
    resultType = result.type;
    resultValue = result.value;
    resultText = result.text;
    return resultStatus;
}

void RecordingHost::Fault(const std::string &message) { ADD_FAILURE() << "library fault: " << message; }

uint16_t RecordingHost::Reset(uint16_t tag) { return ZVLIBRESET(tag, Service()); }

uint16_t RecordingHost::Call(uint16_t index, const std::vector<Arg> &args, int itemCount) {
    requests.clear();
    resultCount = 0;
    resultType = 0;
    resultValue = 0;
    resultText.clear();
    // Each text in a buffer of its exact size, so a write past it shows.
    storage_.clear();
    for (const Arg &a : args) {
        storage_.emplace_back(a.text.begin(), a.text.end());
        storage_.back().push_back('\0');
    }
    std::vector<zvhost::Argument> frameArgs(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].isText) frameArgs[i].text = &storage_[i];
        frameArgs[i].number = args[i].number;
    }
    uint16_t count = static_cast<uint16_t>(itemCount >= 0 ? itemCount : static_cast<int>(args.size()) + 1);
    uint16_t status = ServiceHost::Call(ZVLIBFUNC, index, std::move(frameArgs), count, 0x1234);
    argTexts.clear();
    for (const auto &s : storage_) argTexts.emplace_back(s.data());
    return status;
}
