/* The DOS date and time services, which Windows 3.1 programs call directly
   and Win32 lacks. Both builds: the machine's local date and time. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

struct dosdate_t {
    unsigned char day;       /* 1-31 */
    unsigned char month;     /* 1-12 */
    unsigned int year;       /* 1980-2099 */
    unsigned char dayofweek; /* 0 = Sunday */
};

struct dostime_t {
    unsigned char hour;    /* 0-23 */
    unsigned char minute;  /* 0-59 */
    unsigned char second;  /* 0-59 */
    unsigned char hsecond; /* 0-99 */
};

void _dos_getdate(struct dosdate_t *date);
void _dos_gettime(struct dostime_t *time);

#ifdef __cplusplus
}
#endif
