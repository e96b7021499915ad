/* Private profile (INI) files, with the Windows 3.1 meanings: values cut to
   the buffer, key and section lists ended by two NULs, a null key lists or
   deletes a section, a null value deletes a key. A file name without drive
   and directory lies in the Windows directory. */
#pragma once

#include <windows.h>

#if defined(ZV_WIN31)
/* KERNEL's own, declared by the 16-bit build's windows.h. */

#elif defined(_WIN32)
/* Win32's profile service, with these answers mapped: its key list of a
   section that is there but holds no keys is the default value, here the
   empty list, as for Windows 3.1; a delete takes every copy of the key or
   section, not only the first; a write to a file whose full name reaches
   MAX_PATH answers 0 (the system answers success and writes nothing);
   section names are taken without blanks around them. Every other answer
   is Win32's. */

#ifdef __cplusplus
extern "C" {
#endif
DWORD WINAPI ZvGetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                                       DWORD size, LPCSTR fileName);
BOOL WINAPI ZvWritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
#ifdef __cplusplus
}
#endif
#undef GetPrivateProfileString
#define GetPrivateProfileString ZvGetPrivateProfileString
#undef WritePrivateProfileString
#define WritePrivateProfileString ZvWritePrivateProfileString

#else

#ifdef __cplusplus
extern "C" {
#endif

/* Copies the value of key in section, or defaultValue (trailing blanks cut)
   when there is none, into buffer, cut to size - 1 characters and a NUL.
   A null key gives the section's key names, a null section every section
   name, each ended by a NUL with one more NUL after the last, cut to fit and
   still ended by two NULs. Returns the number of characters written before
   the final NUL (size - 2 for a list that was cut). */
int GetPrivateProfileString(const char *section, const char *key, const char *defaultValue, char *buffer,
                            int size, const char *fileName);

/* Writes value under key in section, creating both as needed; a null value
   deletes the key, a null key deletes the section. The file is replaced as a
   whole, under a lock. Returns non-zero on success and 0 when nothing could
   be written (the file is then as it was). */
int WritePrivateProfileString(const char *section, const char *key, const char *value, const char *fileName);

#ifdef __cplusplus
}
#endif

#endif
