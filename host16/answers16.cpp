#include "answers16.h"

#include "system16.h"
#include "text16.h"

namespace {

uint16_t file = kFileError;
char buffer[512];
uint16_t used = 0;

}  // namespace

bool OpenAnswers(const char *path) {
    file = SysCreate(path);
    return file != kFileError;
}

void FlushAnswers() {
    if (file != kFileError && used) SysWrite(file, buffer, used);
    used = 0;
}

void PutBytes(const char *bytes, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) {
        if (used == sizeof buffer) FlushAnswers();
        buffer[used++] = bytes[i];
    }
}

void Put(const char *text) { PutBytes(text, TextLength(text)); }

void PutNumber(int32_t n) {
    char digits[12];
    FormatDecimal(n, digits);
    Put(digits);
}

void PutHex(uint32_t n, int digits) {
    char text[12];
    FormatHex(n, digits, text);
    Put(text);
}

void EndLine() { PutBytes("\n", 1); }

void Message(const char *text, const char *more, const char *tail) {
    Put("zvhost16: ");
    Put(text);
    Put(more);
    Put(tail);
    EndLine();
    FlushAnswers();
}

uint16_t CloseAnswers(uint16_t status) {
    Put("exit ");
    PutNumber(status);
    EndLine();
    FlushAnswers();
    if (file != kFileError) SysClose(file);
    file = kFileError;
    return status;
}
