/*
 * Routes the library's service requests to one host object. The callback has no parameter for a
 * host, so a file-wide pointer names the one that answers, and Dispatch forwards each request to
 * its Answer. Call lays out the frame, then enters the library, which calls back through Dispatch
 * for arguments and results before it returns.
 */
#include "service_host.h"

#include <cstdio>

namespace zvhost {

namespace {

ServiceHost *current = nullptr;

// No exception goes back into the library: a service that fails answers
// 0, as a refused request does.
intptr_t CALLBACK Dispatch(uint16_t op, void *target, const char *name, uint16_t type, uint16_t aux,
                           intptr_t value) {
    try {
        return current->Answer(op, target, name, type, aux, value);
    } catch (...) {
        return 0;
    }
}

// Seven characters and the terminator are enough for a 16-bit type: 5 gives 0x05, 65535 gives
// 0xFFFF.
std::string Hex(unsigned value) {
    char out[8];
    std::snprintf(out, sizeof out, "0x%02X", value);
    return out;
}

}  // namespace

ServiceHost::ServiceHost() { current = this; }

ServiceHost::~ServiceHost() {
    // A host made later may have taken over; destroying an older one must not disconnect it.
    if (current == this) current = nullptr;
}

HostServiceProc ServiceHost::Service() {
    current = this;
    return Dispatch;
}

uint16_t ServiceHost::Refusal(const std::string &name) const {
    auto refused = refusals.find(name);
    return refused == refusals.end() ? 0 : refused->second;
}

intptr_t ServiceHost::Answer(uint16_t op, void *target, const char *name, uint16_t type, uint16_t aux,
                             intptr_t value) {
    // Reported, yet the request is still served.
    if (aux != 0) Fault("aux is " + std::to_string(aux));
    switch (op) {
    case HSVC_GET_VERSION: return static_cast<uint16_t>(version);
    case HSVC_REGISTER: return Register(name ? name : "", type, value);
    case HSVC_GET_INT_ARG:
    case HSVC_GET_STRING_ARG: {
        std::string error;
        Argument *arg = frame.ArgAt(target, error);
        if (!arg) {
            Fault(error);
            return 0;
        }
        if (op == HSVC_GET_INT_ARG) return IntAnswer(*arg);
        return reinterpret_cast<intptr_t>(TextAnswer(*arg));
    }
    case HSVC_SET_RESULT:
        if (target != &frame.Block()) {
            Fault("result for a block that is not the call's");
            return 1;
        }
        // A result of another type is a fault, but ResultSet still decides the status.
        if (!frame.KeepResult(type, value)) Fault("result of type " + Hex(type));
        return ResultSet(frame.Result());
    default: Fault("unknown service " + std::to_string(op)); return 0;
    }
}

uint16_t ServiceHost::Call(ZvLibFuncProc libFunc, uint16_t index, std::vector<Argument> args,
                           uint16_t itemCount, uint16_t window) {
    frame.Begin(std::move(args), itemCount);
    // Asking for Service() on each call makes this host current again if another had taken over.
    uint16_t status = libFunc(0, &frame.Block(), index, Service(), window);
    for (size_t k : frame.ChangedLengths()) Fault("argument " + std::to_string(k) + " changed its length");
    return status;
}

}  // namespace zvhost
