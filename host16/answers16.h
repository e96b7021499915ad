// The answers file: what zvhost prints on its standard output, line by
// line, and its messages, each line starting "zvhost16: "; the last line
// is "exit N" with the exit status zvhost would give. Wine does not pass a
// 16-bit program's exit code on, so a test reads this file.
#pragma once

#include <stdint.h>

// False when the file cannot be made.
bool OpenAnswers(const char *path);
void Put(const char *text);
void PutNumber(int32_t n);
void PutHex(uint32_t n, int digits);
void PutBytes(const char *bytes, uint16_t count);
void EndLine();
// A message line: "zvhost16: " and the text.
void Message(const char *text, const char *more = "", const char *tail = "");
// Writes what is buffered: before a wait, so that a test sees what was
// answered, and at the end. A crash loses at most the buffer's 512 bytes.
void FlushAnswers();
// "exit N", then closes the file; answers N.
uint16_t CloseAnswers(uint16_t status);
