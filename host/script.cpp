/*
 * Parses a script line token by token, keeping nothing between lines. ParseLine settles the kind
 * of statement from the first token and, for a name other than print, the one after it. ParseExpr
 * then takes the rest and insists on reaching the end of the line. Lexical errors travel as Bad
 * tokens whose text is the finished message, which the parser copies into `error`. Names are not
 * looked up here, so an unknown one still parses.
 */
#include "script.h"

#include <cctype>
#include <cstdlib>

namespace zvhost {

namespace {

// For Bad, `text` is the error message; for Text, it is the content with doubled quotes already
// reduced. `number` counts only for Number.
struct Token {
    enum Kind { End, Name, Text, Number, Open, Close, Comma, Equals, Bad } kind;
    std::string text;
    int32_t number;
};

// The cast keeps bytes above 127 from reaching isalpha as negative values, which is undefined
// behaviour.
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

class Lexer {
public:
    // Keeps only a reference, so the line must outlive the lexer.
    explicit Lexer(const std::string &line) : s_(line) {}

    Token Next() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r')) ++pos_;
        // The position stays put, so further calls return End again. A # inside quotes is not seen
        // here, since TextLiteral consumes it.
        if (pos_ >= s_.size() || s_[pos_] == '#') return {Token::End, {}, 0};
        char c = s_[pos_];
        switch (c) {
        case '(': ++pos_; return {Token::Open, "(", 0};
        case ')': ++pos_; return {Token::Close, ")", 0};
        case ',': ++pos_; return {Token::Comma, ",", 0};
        case '=': ++pos_; return {Token::Equals, "=", 0};
        case '"': return TextLiteral();
        default: break;
        }
        if (IsNameStart(c)) {
            size_t start = pos_;
            while (pos_ < s_.size() && IsNameChar(s_[pos_])) ++pos_;
            return {Token::Name, s_.substr(start, pos_ - start), 0};
        }
        if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            // Takes the whole run of name characters, so 12ab is one bad integer and not 12
            // followed by a name. A minus must touch its digits: in "- 5" the literal is a lone
            // minus, which ParseInteger rejects.
            size_t start = pos_++;
            while (pos_ < s_.size() && IsNameChar(s_[pos_])) ++pos_;
            std::string literal = s_.substr(start, pos_ - start);
            int32_t value = 0;
            if (!ParseInteger(literal, value)) return {Token::Bad, "bad integer " + literal, 0};
            return {Token::Number, literal, value};
        }
        return {Token::Bad, std::string("unexpected character '") + c + "'", 0};
    }

private:
    // Starts on the opening quote. A quote followed directly by another is content, and a single
    // one ends the text: "a""b" gives a"b, and "" gives an empty text.
    Token TextLiteral() {
        std::string bytes;
        ++pos_;
        for (;;) {
            if (pos_ >= s_.size()) return {Token::Bad, "unterminated text", 0};
            char c = s_[pos_++];
            if (c != '"') {
                bytes.push_back(c);
                continue;
            }
            if (pos_ < s_.size() && s_[pos_] == '"') {
                bytes.push_back('"');
                ++pos_;
                continue;
            }
            return {Token::Text, bytes, 0};
        }
    }

    const std::string &s_;
    size_t pos_ = 0;
};

// Fails on punctuation, End and Bad and leaves `out` untouched, so the caller can report the
// token.
bool ToOperand(const Token &t, Operand &out) {
    switch (t.kind) {
    case Token::Text:
        out.kind = Operand::Text;
        out.text = t.text;
        return true;
    case Token::Number:
        out.kind = Operand::Int;
        out.number = t.number;
        return true;
    case Token::Name:
        out.kind = Operand::Name;
        out.text = t.text;
        return true;
    default: return false;
    }
}

std::string Describe(const Token &t) {
    if (t.kind == Token::End) return "end of line";
    if (t.kind == Token::Text) return "a text";
    return "'" + t.text + "'";
}

// Parses an expression whose first token is `first`; consumes through the
// end of the line.
bool ParseExpr(Lexer &lex, const Token &first, Expr &out, std::string &error) {
    if (first.kind == Token::Bad) {
        error = first.text;
        return false;
    }
    // This token tells a call from a plain value. For a plain value it must also be the End that
    // the last check demands.
    Token next = lex.Next();
    if (first.kind == Token::Name && next.kind == Token::Open) {
        out.isCall = true;
        out.function = first.text;
        Token t = lex.Next();
        // Only an empty list may close here. After a comma the parenthesis is taken as an argument
        // and fails, so f(1,) is rejected.
        if (t.kind != Token::Close) {
            for (;;) {
                if (t.kind == Token::Bad) {
                    error = t.text;
                    return false;
                }
                Operand arg;
                if (!ToOperand(t, arg)) {
                    error = "expected an argument, found " + Describe(t);
                    return false;
                }
                t = lex.Next();
                // Tested before the separator, so f(g(1)) gets this message and not one about a
                // missing comma.
                if (t.kind == Token::Open) {
                    error = "a call cannot be an argument";
                    return false;
                }
                out.args.push_back(arg);
                if (t.kind == Token::Close) break;
                if (t.kind != Token::Comma) {
                    error = t.kind == Token::Bad ? t.text : "expected ',' or ')', found " + Describe(t);
                    return false;
                }
                t = lex.Next();
            }
        }
        // Moves past the closing parenthesis, so the check below rejects f(1) 2.
        next = lex.Next();
    } else if (!ToOperand(first, out.value)) {
        error = "expected a value, found " + Describe(first);
        return false;
    }
    if (next.kind != Token::End) {
        error = next.kind == Token::Bad ? next.text : "unexpected " + Describe(next);
        return false;
    }
    return true;
}

}  // namespace

// A leading zero does not mean octal: 010 is ten. `value` is written only on success.
bool ParseInteger(const std::string &text, int32_t &value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    int base = 10;
    if (text.size() > i + 1 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size()) return false;
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                    : (base == 16 && c >= 'a' && c <= 'f')      ? c - 'a' + 10
                                                                : -1;
        if (digit < 0) return false;
        magnitude = magnitude * base + static_cast<uint64_t>(digit);
        // Tested after each digit, so the 64-bit magnitude cannot wrap however long the literal
        // is.
        if (magnitude > 0xFFFFFFFFull) return false;
    }
    if (negative) {
        // The negative side ends at the signed minimum: -2147483648 passes, -2147483649 fails.
        if (magnitude > 0x80000000ull) return false;
        value = static_cast<int32_t>(-static_cast<int64_t>(magnitude));
    } else {
        // Values above 0x7FFFFFFF keep their bits and come out negative: 0xFFFFFFFF becomes -1.
        value = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    }
    return true;
}

bool ParseLine(const std::string &line, Statement &out, std::string &error) {
    // Clears what an earlier line left, so a blank or comment line returns true with kind Empty.
    out = Statement{};
    Lexer lex(line);
    Token first = lex.Next();
    if (first.kind == Token::End) return true;
    if (first.kind == Token::Bad) {
        error = first.text;
        return false;
    }
    // The word is reserved in this exact case: "print = 5" is read as a print whose value is '=',
    // and fails.
    if (first.kind == Token::Name && first.text == "print") {
        Token t = lex.Next();
        if (t.kind == Token::End) {
            error = "print needs a value";
            return false;
        }
        out.kind = Statement::Print;
        return ParseExpr(lex, t, out.expr, error);
    }
    if (first.kind != Token::Name) {
        error = "a statement starts with a name, found " + Describe(first);
        return false;
    }
    // Look ahead for "name =" without consuming the expression's tokens.
    Lexer ahead(line);
    ahead.Next();
    Token second = ahead.Next();
    if (second.kind == Token::Equals) {
        lex.Next();  // the '='
        Token t = lex.Next();
        if (t.kind == Token::End) {
            error = "nothing to assign to " + first.text;
            return false;
        }
        out.kind = Statement::Assign;
        out.variable = first.text;
        return ParseExpr(lex, t, out.expr, error);
    }
    out.kind = Statement::Call;
    if (!ParseExpr(lex, first, out.expr, error)) return false;
    // ParseExpr also accepts a bare name, so a line holding just x gets this far and is turned
    // away here.
    if (!out.expr.isCall) {
        error = "a statement of its own must be a call";
        return false;
    }
    return true;
}

}  // namespace zvhost
