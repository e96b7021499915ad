// The host service routine: one host at a time answers the library's
// requests. The dispatch checks what every request must satisfy (aux is 0,
// an argument request addresses a slot of the call in progress, a result is
// for the call's block and of a known type) and reports a breach through
// Fault; what a host does with registrations and results is its own.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "call_frame.h"
#include "zvext.h"

namespace zvhost {

class ServiceHost {
public:
    ServiceHost();  // becomes the host that answers
    virtual ~ServiceHost();
    ServiceHost(const ServiceHost &) = delete;
    ServiceHost &operator=(const ServiceHost &) = delete;

    // Makes this host the one that answers the service routine, and gives it.
    HostServiceProc Service();

    // One request, as the service routine receives it.
    virtual intptr_t Answer(uint16_t op, void *target, const char *name, uint16_t type, uint16_t aux,
                            intptr_t value);

    // Calls a function of the library with these arguments through this
    // host's service, then reports each text argument whose length changed.
    // The frame stays valid until the next call or Clear.
    uint16_t Call(ZvLibFuncProc libFunc, uint16_t index, std::vector<Argument> args, uint16_t itemCount,
                  uint16_t window);

    int16_t version = 12;                      // answer to HSVC_GET_VERSION
    std::map<std::string, uint16_t> refusals;  // name -> error for HSVC_REGISTER
    CallFrame frame;

protected:
    // The error a registration of this name is refused with, 0 when it is not.
    uint16_t Refusal(const std::string &name) const;

    virtual uint16_t Register(const std::string &name, uint16_t type, intptr_t value) = 0;
    // After the frame kept a result: the status to answer with.
    virtual uint16_t ResultSet(const CallResult &result) = 0;
    virtual void Fault(const std::string &message) = 0;
};

}  // namespace zvhost
