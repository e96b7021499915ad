// zvhost's script runner: it keeps what the library registered and the
// script's variables, and runs one statement at a time through the host
// service, printing each call's result.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "options.h"
#include "script.h"
#include "service_host.h"

namespace zvhost {

// A script value. A text is kept with its terminating zero, so the library
// can be handed a pointer to the variable's own bytes.
struct Value {
    enum Kind { Int, Text, Error } kind = Int;
    int32_t number = 0;
    std::vector<char> bytes{'\0'};
    static Value OfInt(int32_t n);
    static Value OfText(const std::string &s);
    std::string text() const { return std::string(bytes.data()); }
};

class Runner : public ServiceHost {
public:
    explicit Runner(const Options &options);

    const Options &opt;
    ZvLibFuncProc libFunc = nullptr;
    int lineNumber = 0;
    bool protocolFault = false;
    // Every name the library offered for registration, and whether one of
    // them was refused (which ends the registration).
    std::set<std::string> offered;
    bool refusedOne = false;

    // Runs one line; false, with the reason on stderr, when it is no
    // statement or names what is not known.
    bool Run(const std::string &line);

protected:
    uint16_t Register(const std::string &name, uint16_t type, intptr_t value) override;
    uint16_t ResultSet(const CallResult &result) override;
    void Fault(const std::string &message) override;

private:
    std::map<std::string, uint16_t> functions_;  // name -> index
    std::map<std::string, int32_t> constants_;
    std::map<std::string, Value> variables_;
    std::vector<Value> temporaries_;  // literals and constants of the statement in progress

    bool Evaluate(const Expr &expr, Value &out, std::string &error);
    bool Call(const Expr &expr, Value &out, std::string &error);
    bool CallHost(const Expr &expr, Value &out, std::string &error);
    bool Resolve(const Operand &operand, Value *&out, std::string &error);
};

}  // namespace zvhost
