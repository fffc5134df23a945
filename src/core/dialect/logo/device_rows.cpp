// Logo's primitive rows for one area: Camera, tone and wait; keyboard reading; data files and the transcript.
#include "core/dialect/logo/primitive_rows.h"

#include "core/dialect/logo/standard_command_close.h"
#include "core/dialect/logo/standard_command_closeall.h"
#include "core/dialect/logo/standard_command_corbit.h"
#include "core/dialect/logo/standard_command_creset.h"
#include "core/dialect/logo/standard_command_dribble.h"
#include "core/dialect/logo/standard_command_nodribble.h"
#include "core/dialect/logo/standard_command_open.h"
#include "core/dialect/logo/standard_command_setread.h"
#include "core/dialect/logo/standard_command_setreadpos.h"
#include "core/dialect/logo/standard_command_setwrite.h"
#include "core/dialect/logo/standard_command_setwritepos.h"
#include "core/dialect/logo/standard_command_toot.h"
#include "core/dialect/logo/standard_command_wait.h"
#include "core/dialect/logo/standard_function_allopen.h"
#include "core/dialect/logo/standard_function_filelen.h"
#include "core/dialect/logo/standard_function_keyp.h"
#include "core/dialect/logo/standard_function_readchar.h"
#include "core/dialect/logo/standard_function_readchars.h"
#include "core/dialect/logo/standard_function_reader.h"
#include "core/dialect/logo/standard_function_readlist.h"
#include "core/dialect/logo/standard_function_readpos.h"
#include "core/dialect/logo/standard_function_readword.h"
#include "core/dialect/logo/standard_function_writepos.h"
#include "core/dialect/logo/standard_function_writer.h"

namespace kestrodyn::logo {

namespace {

using dialect::FunctionRow;
using dialect::MakeCommand;
using dialect::MakeFunction;
using dialect::StatementRow;

// Lists the Logo keywords that deal with the camera, sound, waiting, the keyboard and data files,
// as one table of commands and one of reporters. A row only pairs a lower-case word with a maker,
// plus a label and input limits for a reporter. DialectLogo::Init fetches both tables through the
// two functions at the end and registers them after the turtle rows and before the control rows.
// Since a later row under the same key replaces an earlier one, a word added here can displace a
// turtle word and can itself be displaced by a control, value or workspace word.
const StatementRow kDeviceCommands[] = {
    {.key = "corbit", .make = MakeCommand<StandardCommandCORBIT>},
    {.key = "creset", .make = MakeCommand<StandardCommandCRESET>},
    {.key = "toot", .make = MakeCommand<StandardCommandTOOT>},
    {.key = "wait", .make = MakeCommand<StandardCommandWAIT>},
    {.key = "open", .make = MakeCommand<StandardCommandOPEN>},
    {.key = "close", .make = MakeCommand<StandardCommandCLOSE>},
    {.key = "closeall", .make = MakeCommand<StandardCommandCLOSEALL>},
    {.key = "dribble", .make = MakeCommand<StandardCommandDRIBBLE>},
    {.key = "nodribble", .make = MakeCommand<StandardCommandNODRIBBLE>},
    {.key = "setread", .make = MakeCommand<StandardCommandSETREAD>},
    {.key = "setwrite", .make = MakeCommand<StandardCommandSETWRITE>},
    {.key = "setreadpos", .make = MakeCommand<StandardCommandSETREADPOS>},
    {.key = "setwritepos", .make = MakeCommand<StandardCommandSETWRITEPOS>},
};

// Each takes exactly the inputs its FunctionParams lists.
const FunctionRow kDeviceFunctions[] = {
    {.key = "keyp", .make = MakeFunction<StandardFunctionKEYP>, .name = "KEYP", .minParams = 0, .maxParams = 0},
    {.key = "readword", .make = MakeFunction<StandardFunctionREADWORD>, .name = "READWORD",
     .minParams = 0, .maxParams = 0},
    {.key = "readlist", .make = MakeFunction<StandardFunctionREADLIST>, .name = "READLIST",
     .minParams = 0, .maxParams = 0},
    {.key = "readchar", .make = MakeFunction<StandardFunctionREADCHAR>, .name = "READCHAR",
     .minParams = 0, .maxParams = 0},
    {.key = "readchars", .make = MakeFunction<StandardFunctionREADCHARS>, .name = "READCHARS",
     .minParams = 1, .maxParams = 1},
    {.key = "readpos", .make = MakeFunction<StandardFunctionREADPOS>, .name = "READPOS",
     .minParams = 0, .maxParams = 0},
    {.key = "writepos", .make = MakeFunction<StandardFunctionWRITEPOS>, .name = "WRITEPOS",
     .minParams = 0, .maxParams = 0},
    {.key = "reader", .make = MakeFunction<StandardFunctionREADER>, .name = "READER", .minParams = 0, .maxParams = 0},
    {.key = "writer", .make = MakeFunction<StandardFunctionWRITER>, .name = "WRITER", .minParams = 0, .maxParams = 0},
    {.key = "filelen", .make = MakeFunction<StandardFunctionFILELEN>, .name = "FILELEN",
     .minParams = 1, .maxParams = 1},
    {.key = "allopen", .make = MakeFunction<StandardFunctionALLOPEN>, .name = "ALLOPEN",
     .minParams = 0, .maxParams = 0},
};

}  // namespace

// The span takes its length from the array, so a new row is picked up without a count to update.
// It refers to the static table and copies nothing, which lets Init gather the spans of several
// areas in one loop. These rows leave flags at 0, so the three statement modes are switched off on
// each command made from them.
std::span<const dialect::StatementRow> DeviceCommandRows() { return kDeviceCommands; }
// The limits in these rows overwrite whatever the reporter's constructor set. Only READCHARS and
// FILELEN take an input, with both limits at 1; the others have both at 0. A row that left them
// out would register -1 for each, so a new reporter needs its limits written even when it takes
// nothing.
std::span<const dialect::FunctionRow> DeviceFunctionRows() { return kDeviceFunctions; }

}  // namespace kestrodyn::logo
