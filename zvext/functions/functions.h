/* The 21 script function handlers, in FunctionTable order. */
#pragma once

#include "frame.h"

uint16_t SetWindowTextHandler(CallBlock *call, char *argTop); /*  0 SETWINDOWTEXT */
uint16_t ValHandler(CallBlock *call, char *argTop);           /*  1 VAL */
uint16_t ChrHandler(CallBlock *call, char *argTop);           /*  2 CHR */
uint16_t InStrHandler(CallBlock *call, char *argTop);         /*  3 INSTR */
uint16_t ReverseHandler(CallBlock *call, char *argTop);       /*  4 REVERSE */
uint16_t IsRunningHandler(CallBlock *call, char *argTop);     /*  5 ISRUNNING */
uint16_t IsKeyDownHandler(CallBlock *call, char *argTop);     /*  6 ISKEYDOWN */
uint16_t IsKeyShiftedHandler(CallBlock *call, char *argTop);  /*  7 ISKEYSHIFTED */
uint16_t ShowWindowHandler(CallBlock *call, char *argTop);    /*  8 SHOWWINDOW */
uint16_t ReadIniDataHandler(CallBlock *call, char *argTop);   /*  9 READINIDATA */
uint16_t WriteIniDataHandler(CallBlock *call, char *argTop);  /* 10 WRITEINIDATA */
uint16_t FullPathHandler(CallBlock *call, char *argTop);      /* 11 FULLPATH */
uint16_t GetFileDriveHandler(CallBlock *call, char *argTop);  /* 12 GETFILEDRIVE */
uint16_t GetFileDirHandler(CallBlock *call, char *argTop);    /* 13 GETFILEDIR */
uint16_t GetFilePathHandler(CallBlock *call, char *argTop);   /* 14 GETFILEPATH */
uint16_t GetFileNameHandler(CallBlock *call, char *argTop);   /* 15 GETFILENAME */
uint16_t GetFileExtHandler(CallBlock *call, char *argTop);    /* 16 GETFILEEXT */
uint16_t FileOpenBoxHandler(CallBlock *call, char *argTop);   /* 17 FILEOPENBOX */
uint16_t FileSaveBoxHandler(CallBlock *call, char *argTop);   /* 18 FILESAVEBOX */
uint16_t GetDateHandler(CallBlock *call, char *argTop);       /* 19 GETDATE */
uint16_t GetTimeHandler(CallBlock *call, char *argTop);       /* 20 GETTIME */
