/* What the benchmarks print, for scripts/bench.sh to read: plain text, one
 * record a line, fields separated by tabs.
 *
 *   info<TAB>KEY<TAB>VALUE
 *       a fact about the run (screen dpi, bitmap size, ...), shown in the
 *       table's heading;
 *   times<TAB>FIGURE<TAB>WHAT<TAB>COUNT<TAB>T1 T2 ... TCOUNT
 *       the time of each call (or paint) of one figure, in microseconds,
 *       separated by spaces. FIGURE names what was measured ("paint memory"),
 *       WHAT the case ("page 1"); the same FIGURE and WHAT in several rounds
 *       are pooled.
 *
 * bench.sh gives each FIGURE/WHAT the median of the pooled times as calls a
 * second, and the mean beside it where the two differ by more than 20 %.
 * Header only, in the programs' plain style, for both builds. */
#pragma once
#include <stdarg.h>
#include <stdio.h>

static void BenchInfo(const char *key, const char *format, ...) {
    va_list args;
    va_start(args, format);
    printf("info\t%s\t", key);
    vprintf(format, args);
    printf("\n");
    va_end(args);
    fflush(stdout);
}

static void BenchTimes(const char *figure, const char *what, const double *microseconds, int count) {
    printf("times\t%s\t%s\t%d\t", figure, what, count);
    for (int i = 0; i < count; ++i) printf(i > 0 ? " %.3f" : "%.3f", microseconds[i]);
    printf("\n");
    fflush(stdout);
}
