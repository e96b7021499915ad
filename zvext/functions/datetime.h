/* The date and time texts of GETDATE and GETTIME, apart from the clock. */
#pragma once

/* "mm/dd/yy": 8 characters and a zero in out. */
void FormatDate(unsigned month, unsigned day, unsigned year, char out[9]);
/* "hh:mm:ss": 8 characters and a zero in out. */
void FormatTime(unsigned hours, unsigned minutes, unsigned seconds, char out[9]);
