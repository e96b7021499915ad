// The script language of zvhost, read without the C++ library: one
// statement per line.
//   NAME(arg, ...)        a call; its result is printed
//   var = NAME(arg, ...)  a call whose result is also kept in var
//   var = "text" | 123    an assignment
//   print EXPR            prints a value (a call, a literal or a name)
//   # ...                 a comment, anywhere outside a text literal
// A text literal is the raw bytes between double quotes, "" standing for one
// quote; an integer is decimal or 0x hexadecimal and may be negative; a
// name is a variable or a registered constant.
#pragma once

#include <stdint.h>

constexpr uint16_t kMaxLine = 1024;  // bytes of one line, without its end
constexpr uint16_t kMaxName = 32;    // bytes of a name, with its zero
constexpr uint8_t kMaxArgs = 8;

struct Operand {
    enum Kind : uint8_t { Text, Int, Name } kind;
    const char *text;  // Text: the bytes, Name: the name; in the statement's pool
    uint16_t length;
    int32_t number;
};

struct Expr {
    bool isCall;
    char function[kMaxName];
    uint8_t argCount;
    Operand args[kMaxArgs];
    Operand value;  // when not a call
};

struct Statement {
    enum Kind : uint8_t { Empty, Call, Assign, Print } kind;
    char variable[kMaxName];
    Expr expr;
    char pool[kMaxLine + 24];  // the texts and names, each with its zero
};

// Parses one line of length bytes; false with the reason in error when it
// is no statement.
bool ParseLine(const char *line, uint16_t length, Statement &out, const char *&error);
