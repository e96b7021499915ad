/* The script function handlers, one row each of zvext/functions.tsv, in
   FunctionTable order; each is defined in the file of its group. */
#pragma once

#include "frame.h"
#include "function_handlers.h"
