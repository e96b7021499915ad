// A host for driving the library's exports directly: it records every
// service request, answers from real 10-byte argument slots and copies a
// text result while the request runs, as a host must.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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

class FakeHost {
public:
    FakeHost();
    ~FakeHost();

    // Makes this host the one that answers the service routine.
    HostServiceProc Service() const;

    int16_t version = 12;
    std::map<std::string, uint16_t> refusals;  // name -> error for HSVC_REGISTER
    uint16_t resultStatus = 0;                 // answer to HSVC_SET_RESULT

    std::vector<Request> requests;
    std::vector<Request> RequestsOf(uint16_t op) const;

    // The arguments' texts as the host keeps them, after a call.
    std::vector<std::string> argTexts;

    // Result of the latest call, as copied during HSVC_SET_RESULT.
    int resultCount = 0;
    uint16_t resultType = 0;
    intptr_t resultValue = 0;
    std::string resultText;
    CallBlock block{};

    // Calls ZVLIBFUNC with these arguments; itemCount is args + 1 unless given.
    uint16_t Call(uint16_t index, const std::vector<Arg> &args, int itemCount = -1);
    uint16_t Reset(uint16_t tag = 1);

    intptr_t Answer(uint16_t op, void *target, const char *name, uint16_t type, uint16_t aux, intptr_t value);

private:
    std::vector<Arg> args_;
    std::vector<std::vector<char>> storage_;  // the host's copy of each text argument
    std::vector<char> stack_;
    std::vector<std::string> intTexts_;
    int SlotNumber(void *target) const;
};
