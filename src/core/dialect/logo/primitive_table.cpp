// Logo's primitive table: the command and reporter words whose types Logo shares with Applesoft and Integer BASIC.
// Logo's own types have their rows by area (primitive_rows.h).
#include "core/dialect/appleinteger/standard_function_rnd.h"
#include "core/dialect/applesoft/standard_command_cat.h"
#include "core/dialect/applesoft/standard_command_cls.h"
#include "core/dialect/applesoft/standard_function_abs.h"
#include "core/dialect/applesoft/standard_function_atan.h"
#include "core/dialect/applesoft/standard_function_cos.h"
#include "core/dialect/applesoft/standard_function_int.h"
#include "core/dialect/applesoft/standard_function_pdl.h"
#include "core/dialect/applesoft/standard_function_sin.h"
#include "core/dialect/applesoft/standard_function_sqr.h"
#include "core/dialect/applesoft/standard_function_tan.h"
#include "core/dialect/logo/dialect_logo.h"

namespace kestrodyn::logo {

namespace {

using dialect::FunctionRow;
using dialect::kImmediateMode;
using dialect::MakeCommand;
using dialect::MakeFunction;
using dialect::StatementRow;

// Three constant tables pair Logo words with factories for command and function types written for
// the BASICs, so a Logo word runs the same code as its BASIC counterpart. Reporters, statements
// and the catalog command are kept apart, and each table is handed out by its own accessor below.
// Two words may share one type, as cleartext and ct do.
const StatementRow kCommands[] = {
    {.key = "cleartext", .make = MakeCommand<applesoft::StandardCommandCLS>},
    {.key = "ct", .make = MakeCommand<applesoft::StandardCommandCLS>},
};

// Applesoft's functions and Integer BASIC's RND keep both limits unset, so each takes exactly one input.
const FunctionRow kFunctions[] = {
    {.key = "abs", .make = MakeFunction<applesoft::StandardFunctionABS>, .name = "ABS"},
    {.key = "sqrt", .make = MakeFunction<applesoft::StandardFunctionSQR>, .name = "SQR"},
    {.key = "int", .make = MakeFunction<applesoft::StandardFunctionINT>, .name = "INT"},
    {.key = "sin", .make = MakeFunction<applesoft::StandardFunctionSIN>, .name = "SIN"},
    {.key = "cos", .make = MakeFunction<applesoft::StandardFunctionCOS>, .name = "COS"},
    {.key = "tan", .make = MakeFunction<applesoft::StandardFunctionTAN>, .name = "TAN"},
    {.key = "arctan", .make = MakeFunction<applesoft::StandardFunctionATAN>, .name = "ATAN"},
    {.key = "paddle", .make = MakeFunction<applesoft::StandardFunctionPDL>, .name = "PDL"},
    {.key = "random", .make = MakeFunction<appleinteger::StandardFunctionRND>, .name = "RND"},
};

// This row carries a flag where those of kCommands carry none: kImmediateMode marks cat as a word
// for direct lines. The line store passes numbered lines through DemoteImmediateOnly before
// keeping them, and direct lines skip that step.
const StatementRow kCatalog[] = {
    {.key = "cat", .make = MakeCommand<applesoft::StandardCommandCAT>, .flags = kImmediateMode},
};

}  // namespace

// The span refers to a static array, so it stays valid while the program runs and nothing is
// copied.
std::span<const StatementRow> CommandTable() { return kCommands; }
// A row's key is the word Logo uses and its name can differ: sqrt goes with SQR, and random with
// RND.
std::span<const FunctionRow> FunctionTable() { return kFunctions; }
// A caller that takes only CommandTable does not get cat; it has to ask for this table too.
std::span<const StatementRow> CatalogTable() { return kCatalog; }

}  // namespace kestrodyn::logo
