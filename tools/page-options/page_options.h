// Values the page tools (sizeprobe-render, sizeprobe-exact) read from their
// command lines, and the physical size they assume when none is given.
#pragma once

// A whole number from low to high, all of the text; false (out untouched)
// for anything else, an empty or missing text among them.
bool ParseInt(const char *text, long low, long high, int *out);

// "WxH", two whole numbers from 1 to 1000000; false for anything else.
bool ParseSize(const char *text, int *x, int *y);

// The millimetres that `pixels` span at `dpi`, the nearest whole number
// (exact whenever pixels * 25.4 / dpi is whole), at least 1.
int WholeMillimetres(int pixels, int dpi);

// A resolution: "D" for D x D, or "XxY", each from 1 to high; false (out
// untouched) for anything else.
bool ParseResolution(const char *text, long high, int *x, int *y);
