// The functions and constants the library registers, one row each of
// zvext/functions.tsv and zvext/constants.tsv. A function's index is its
// position; hosts call functions by index, so the order is fixed.
#include "constant_checks.h"
#include "functions.h"

const FunctionEntry FunctionTable[FUNCTION_COUNT] = {
#include "function_rows.h"
};

// The show commands that SHOWWINDOW passes on, as ShowWindow takes them.
const ConstantEntry ConstantTable[CONSTANT_COUNT] = {
#include "constant_rows.h"
};
