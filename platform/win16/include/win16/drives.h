/* The DOS current-drive and current-directory services the library uses.
   Drive numbers count from 1 for A:; 0 stands for the current drive. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* The number of the current drive, 1 for A:; 0 when the working directory
   lies on no drive (the Windows build run from a folder no drive letter
   reaches), which is then no current drive. */
unsigned DosGetCurrentDrive(void);

/* The current directory of a drive as «X:\DIR\SUB», or «X:\» at its root,
   written with its NUL into buffer. Returns non-zero on success and 0 when
   the drive does not exist or the text and its NUL do not fit in size bytes;
   the buffer is then left as it was. */
int DosGetCurrentDirectory(unsigned drive, char *buffer, unsigned size);

#ifdef __cplusplus
}
#endif
