// The functions and constants the library registers. A function's index is
// its position here; hosts call functions by index, so the order is fixed.
#include "functions.h"

const FunctionEntry FunctionTable[FUNCTION_COUNT] = {
    {TYPE_FUNCTION, "SETWINDOWTEXT", SetWindowTextHandler},
    {TYPE_FUNCTION, "VAL", ValHandler},
    {TYPE_FUNCTION, "CHR", ChrHandler},
    {TYPE_FUNCTION, "INSTR", InStrHandler},
    {TYPE_FUNCTION, "REVERSE", ReverseHandler},
    {TYPE_FUNCTION, "ISRUNNING", IsRunningHandler},
    {TYPE_FUNCTION, "ISKEYDOWN", IsKeyDownHandler},
    {TYPE_FUNCTION, "ISKEYSHIFTED", IsKeyShiftedHandler},
    {TYPE_FUNCTION, "SHOWWINDOW", ShowWindowHandler},
    {TYPE_FUNCTION, "READINIDATA", ReadIniDataHandler},
    {TYPE_FUNCTION, "WRITEINIDATA", WriteIniDataHandler},
    {TYPE_FUNCTION, "FULLPATH", FullPathHandler},
    {TYPE_FUNCTION, "GETFILEDRIVE", GetFileDriveHandler},
    {TYPE_FUNCTION, "GETFILEDIR", GetFileDirHandler},
    {TYPE_FUNCTION, "GETFILEPATH", GetFilePathHandler},
    {TYPE_FUNCTION, "GETFILENAME", GetFileNameHandler},
    {TYPE_FUNCTION, "GETFILEEXT", GetFileExtHandler},
    {TYPE_FUNCTION, "FILEOPENBOX", FileOpenBoxHandler},
    {TYPE_FUNCTION, "FILESAVEBOX", FileSaveBoxHandler},
    {TYPE_FUNCTION, "GETDATE", GetDateHandler},
    {TYPE_FUNCTION, "GETTIME", GetTimeHandler},
};

// The show commands that SHOWWINDOW passes on, as ShowWindow takes them.
const ConstantEntry ConstantTable[CONSTANT_COUNT] = {
    {"WINDOW_SHOW", SW_SHOW},
    {"WINDOW_HIDE", SW_HIDE},
};
