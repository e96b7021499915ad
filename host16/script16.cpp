#include "script16.h"

#include "text16.h"

namespace {

struct Token {
    enum Kind : uint8_t { End, Name, Text, Number, Open, Close, Comma, Equals, Bad } kind;
    const char *text;  // Name, Text: in the pool; Bad: the reason
    uint16_t length;
    int32_t number;
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c); }

struct Lexer {
    const char *s;
    uint16_t length;
    uint16_t pos;
    char *pool;
    uint16_t poolUsed;

    // Keeps bytes in the pool with a zero after them.
    const char *Keep(const char *from, uint16_t n) {
        char *to = pool + poolUsed;
        for (uint16_t i = 0; i < n; ++i) to[i] = from[i];
        to[n] = '\0';
        poolUsed = static_cast<uint16_t>(poolUsed + n + 1);
        return to;
    }

    Token Bad(const char *why) { return {Token::Bad, why, 0, 0}; }

    Token Next() {
        while (pos < length && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\r')) ++pos;
        if (pos >= length || s[pos] == '#') return {Token::End, "", 0, 0};
        char c = s[pos];
        switch (c) {
        case '(': ++pos; return {Token::Open, "(", 1, 0};
        case ')': ++pos; return {Token::Close, ")", 1, 0};
        case ',': ++pos; return {Token::Comma, ",", 1, 0};
        case '=': ++pos; return {Token::Equals, "=", 1, 0};
        case '"': return TextLiteral();
        default: break;
        }
        if (IsLetter(c)) {
            uint16_t start = pos;
            while (pos < length && IsNameChar(s[pos])) ++pos;
            uint16_t n = static_cast<uint16_t>(pos - start);
            if (n >= kMaxName) return Bad("name too long");
            return {Token::Name, Keep(s + start, n), n, 0};
        }
        if (c == '-' || IsDigit(c)) {
            uint16_t start = pos++;
            while (pos < length && IsNameChar(s[pos])) ++pos;
            int32_t value = 0;
            if (!ParseInteger(s + start, static_cast<uint16_t>(pos - start), value))
                return Bad("bad integer");
            return {Token::Number, "", 0, value};
        }
        return Bad("unexpected character");
    }

    // The bytes between the quotes, "" as one quote; never longer than the
    // source, so the pool holds them.
    Token TextLiteral() {
        char *to = pool + poolUsed;
        uint16_t n = 0;
        ++pos;
        for (;;) {
            if (pos >= length) return Bad("unterminated text");
            char c = s[pos++];
            if (c == '"') {
                if (pos < length && s[pos] == '"') {
                    ++pos;
                } else {
                    to[n] = '\0';
                    poolUsed = static_cast<uint16_t>(poolUsed + n + 1);
                    return {Token::Text, to, n, 0};
                }
            }
            to[n++] = c;
        }
    }
};

bool ToOperand(const Token &t, Operand &out) {
    out.text = t.text;
    out.length = t.length;
    out.number = t.number;
    switch (t.kind) {
    case Token::Text: out.kind = Operand::Text; return true;
    case Token::Number: out.kind = Operand::Int; return true;
    case Token::Name: out.kind = Operand::Name; return true;
    default: return false;
    }
}

// An expression whose first token is first, through the end of the line.
bool ParseExpr(Lexer &lex, const Token &first, Expr &out, const char *&error) {
    if (first.kind == Token::Bad) {
        error = first.text;
        return false;
    }
    Token next = lex.Next();
    if (first.kind == Token::Name && next.kind == Token::Open) {
        out.isCall = true;
        CopyText(out.function, kMaxName, first.text);
        Token t = lex.Next();
        if (t.kind != Token::Close) {
            for (;;) {
                if (t.kind == Token::Bad) {
                    error = t.text;
                    return false;
                }
                if (out.argCount == kMaxArgs) {
                    error = "too many arguments";
                    return false;
                }
                if (!ToOperand(t, out.args[out.argCount])) {
                    error = "expected an argument";
                    return false;
                }
                ++out.argCount;
                t = lex.Next();
                if (t.kind == Token::Open) {
                    error = "a call cannot be an argument";
                    return false;
                }
                if (t.kind == Token::Close) break;
                if (t.kind != Token::Comma) {
                    error = t.kind == Token::Bad ? t.text : "expected ',' or ')'";
                    return false;
                }
                t = lex.Next();
            }
        }
        next = lex.Next();
    } else if (!ToOperand(first, out.value)) {
        error = "expected a value";
        return false;
    }
    if (next.kind != Token::End) {
        error = next.kind == Token::Bad ? next.text : "unexpected token";
        return false;
    }
    return true;
}

}  // namespace

bool ParseLine(const char *line, uint16_t length, Statement &out, const char *&error) {
    out.kind = Statement::Empty;
    out.variable[0] = '\0';
    out.expr.isCall = false;
    out.expr.function[0] = '\0';
    out.expr.argCount = 0;
    if (length > kMaxLine) {
        error = "line too long";
        return false;
    }
    Lexer lex{line, length, 0, out.pool, 0};
    Token first = lex.Next();
    if (first.kind == Token::End) return true;
    if (first.kind == Token::Bad) {
        error = first.text;
        return false;
    }
    if (first.kind != Token::Name) {
        error = "a statement starts with a name";
        return false;
    }
    if (SameText(first.text, "print")) {
        Token t = lex.Next();
        if (t.kind == Token::End) {
            error = "print needs a value";
            return false;
        }
        out.kind = Statement::Print;
        return ParseExpr(lex, t, out.expr, error);
    }
    // "name =" is an assignment; anything else after a name is the
    // expression's own, so the lexer goes back to just after the name.
    uint16_t afterName = lex.pos, poolAfterName = lex.poolUsed;
    Token second = lex.Next();
    if (second.kind == Token::Equals) {
        Token t = lex.Next();
        if (t.kind == Token::End) {
            error = "nothing to assign";
            return false;
        }
        out.kind = Statement::Assign;
        CopyText(out.variable, kMaxName, first.text);
        return ParseExpr(lex, t, out.expr, error);
    }
    lex.pos = afterName;
    lex.poolUsed = poolAfterName;
    out.kind = Statement::Call;
    if (!ParseExpr(lex, first, out.expr, error)) return false;
    if (!out.expr.isCall) {
        error = "a statement of its own must be a call";
        return false;
    }
    return true;
}
