// A host for driving the library's exports directly, on zvhost_protocol: it
// records every service request and its answer, and lets a test set the
// host's version, refusals and the status a result is answered with. A
// protocol fault fails the test.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "service_host.h"
#include "zvext.h"

struct Arg {
    bool isText;
    std::string text;
    int32_t number;
    static Arg Text(const std::string &t) { return Arg{true, t, 0}; }
    static Arg Int(int32_t n) { return Arg{false, {}, n}; }
};

struct Request {
    uint16_t op;
    void *target;
    std::string name;
    uint16_t type;
    uint16_t aux;
    intptr_t value;
    int slot;         // argument number for the argument requests, else 0
    intptr_t answer;  // what the host answered
};

class RecordingHost : public zvhost::ServiceHost {
public:
    uint16_t resultStatus = 0;  // answer to HSVC_SET_RESULT

    std::vector<Request> requests;
    std::vector<Request> RequestsOf(uint16_t op) const;

    // The arguments' texts as the host keeps them, after a call.
    std::vector<std::string> argTexts;

    // Result of the latest call, as copied during HSVC_SET_RESULT.
    int resultCount = 0;
    uint16_t resultType = 0;
    intptr_t resultValue = 0;
    std::string resultText;
    CallBlock &block = frame.Block();

    // Calls ZVLIBFUNC with these arguments; itemCount is args + 1 unless given.
    uint16_t Call(uint16_t index, const std::vector<Arg> &args, int itemCount = -1);
    uint16_t Reset(uint16_t tag = 1);

    intptr_t Answer(uint16_t op, void *target, const char *name, uint16_t type, uint16_t aux,
                    intptr_t value) override;

protected:
    uint16_t Register(const std::string &name, uint16_t type, intptr_t value) override;
    uint16_t ResultSet(const zvhost::CallResult &result) override;
    void Fault(const std::string &message) override;

private:
    std::vector<std::vector<char>> storage_;  // the host's copy of each argument's text
};
