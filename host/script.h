// The script language of zvhost: one statement per line.
//   NAME(arg, ...)        a call; its result is printed
//   var = NAME(arg, ...)  a call whose result is also kept in var
//   var = "text" | 123    an assignment
//   print EXPR            prints a value (a call, a literal or a name)
//   # ...                 a comment, anywhere outside a text literal
// A text literal is the raw bytes between double quotes, "" standing for one
// quote; an integer is decimal or 0x hexadecimal and may be negative; a
// name is a variable or a registered constant.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zvhost {

struct Operand {
    enum Kind { Text, Int, Name } kind = Int;
    std::string text;  // Text: the bytes; Name: the name
    int32_t number = 0;
};

struct Expr {
    bool isCall = false;
    std::string function;       // when isCall
    std::vector<Operand> args;  // when isCall
    Operand value;              // otherwise
};

struct Statement {
    enum Kind { Empty, Call, Assign, Print } kind = Empty;
    std::string variable;  // Assign
    Expr expr;
};

// Parses one line; false with a message in error when it is not a statement.
bool ParseLine(const std::string &line, Statement &out, std::string &error);

// An integer literal: decimal or 0x hexadecimal, optionally negative, that
// fits in 32 bits (signed or unsigned); false otherwise.
bool ParseInteger(const std::string &text, int32_t &value);

}  // namespace zvhost
