// COMMDLG's File Open and File Save dialogs.
#include <windows.h>

WIN16_IMPORT(COMMDLG, GETOPENFILENAME);
WIN16_IMPORT(COMMDLG, GETSAVEFILENAME);

static_assert(sizeof(OPENFILENAME) == 72, "OPENFILENAME as Windows 3.1 lays it out");

BOOL GetOpenFileName(LPOPENFILENAME record) {
    return ZvSystemProc<BOOL(LPOPENFILENAME)>(Win16Import_GETOPENFILENAME)(record);
}

BOOL GetSaveFileName(LPOPENFILENAME record) {
    return ZvSystemProc<BOOL(LPOPENFILENAME)>(Win16Import_GETSAVEFILENAME)(record);
}
