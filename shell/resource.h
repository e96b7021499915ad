/* Command identifiers of the Vellum menu, shared by the resource script and
   the window procedure. */
#pragma once

#define IDM_PRINT 1
#define IDM_EXIT  2
#define IDM_ABOUT 3
