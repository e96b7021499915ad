/* The byte-string work of VAL, CHR, INSTR and REVERSE, apart from the host.
   The texts are the host's, reached through far pointers. */
#pragma once

#include <stdint.h>
#include <windows.h>

/* The first byte of the text (its zero when empty) as a signed 8-bit code. */
int32_t CharCode(LPCSTR text);
/* The one-character text of a code's low byte; empty for a low byte of 0. */
void CodeToText(int16_t code, char out[2]);
/* Position of the first match of find in text, bytewise, or -1. An empty find
   matches at 0 of a non-empty text and is not found in an empty one. */
int32_t FindText(LPCSTR text, LPCSTR find);
/* Reverses the text in place; its terminating zero stays where it is. */
void ReverseText(LPSTR text);
