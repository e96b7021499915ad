/* The file name work of FULLPATH and the GETFILE functions, apart from the
   host: expanding a name to a full path and cutting pieces out of it. */
#pragma once

#include "frame.h"

/* The two drive queries the expansion needs: the current drive (1 = A) and
   the current directory of a drive, «X:\DIR\SUB» or «X:\», which fails when
   the drive does not exist. The platform's DOS services in the library, a
   fixed table in tests. */
typedef struct DriveQueries {
    unsigned (*currentDrive)(void);
    int (*currentDirectory)(unsigned drive, char *buffer, unsigned size);
} DriveQueries;

/* What the six functions answer when a name cannot be expanded. No full path
   and no piece of one holds a "/" after its first character, so a script
   cannot mistake it for a name. */
extern const char ExpansionFailedText[];

/* Expands the upper-cased name into out (ZV_BUFFER_SIZE bytes): the full
   path, or ExpansionFailedText when ".." climbs above the root, the path
   would exceed 255 characters, or a relative name refers to a drive that has
   no current directory. Returns non-zero on success. */
int ExpandPath(const char *name, char *out, const DriveQueries *drives);

/* Copies at most 255 characters of name (the host's text) into
   PathInputBuffer, upper-cases a to z there, expands it into ResultBuffer
   with the platform's drives and returns ResultBuffer. */
char *MakeFullPath(LPCSTR name);
/* The same with the drives given. */
char *MakeFullPathWith(LPCSTR name, const DriveQueries *drives);

/* The cutting rules, each in place on a full path; each returns the piece. */
char *CutFileDrive(char *path);
char *CutFileDir(char *path);
char *CutFilePath(char *path);
char *CutFileName(char *path);
char *CutFileExt(char *path);
