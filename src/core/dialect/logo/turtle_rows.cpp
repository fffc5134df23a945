// Logo's primitive rows for one area: Turtle motion, pen, screen modes and turtle reporters.
#include "core/dialect/logo/primitive_rows.h"
#include "core/dialect/logo/standard_command_bk.h"
#include "core/dialect/logo/standard_command_dn.h"
#include "core/dialect/logo/standard_command_fd.h"
#include "core/dialect/logo/standard_command_fence.h"
#include "core/dialect/logo/standard_command_graphics.h"
#include "core/dialect/logo/standard_command_hideturtle.h"
#include "core/dialect/logo/standard_command_home.h"
#include "core/dialect/logo/standard_command_hometurtle.h"
#include "core/dialect/logo/standard_command_lt.h"
#include "core/dialect/logo/standard_command_pencolor.h"
#include "core/dialect/logo/standard_command_pendown.h"
#include "core/dialect/logo/standard_command_penup.h"
#include "core/dialect/logo/standard_command_rl.h"
#include "core/dialect/logo/standard_command_rr.h"
#include "core/dialect/logo/standard_command_rt.h"
#include "core/dialect/logo/standard_command_setbg.h"
#include "core/dialect/logo/standard_command_setcursor.h"
#include "core/dialect/logo/standard_command_setheading.h"
#include "core/dialect/logo/standard_command_setpitch.h"
#include "core/dialect/logo/standard_command_setpos.h"
#include "core/dialect/logo/standard_command_setpos3.h"
#include "core/dialect/logo/standard_command_setroll.h"
#include "core/dialect/logo/standard_command_showturtle.h"
#include "core/dialect/logo/standard_command_text.h"
#include "core/dialect/logo/standard_command_up.h"
#include "core/dialect/logo/standard_command_window.h"
#include "core/dialect/logo/standard_command_wrap.h"
#include "core/dialect/logo/standard_function_heading.h"
#include "core/dialect/logo/standard_function_pencolor.h"
#include "core/dialect/logo/standard_function_pitch.h"
#include "core/dialect/logo/standard_function_pos.h"
#include "core/dialect/logo/standard_function_pos3.h"
#include "core/dialect/logo/standard_function_roll.h"
#include "core/dialect/logo/standard_function_xpos.h"
#include "core/dialect/logo/standard_function_ypos.h"
#include "core/dialect/logo/standard_function_zpos.h"

namespace kestrodyn::logo {

namespace {

using dialect::FunctionRow;
using dialect::MakeCommand;
using dialect::MakeFunction;
using dialect::StatementRow;

// Ties each turtle word to a factory for the object that carries it out, in one table for commands
// and one for reporters. Both tables stay private to this unit and leave it only as read-only
// spans through the two functions at the end. Nothing is built when the tables are set up: a row
// holds the factory itself, and an object exists once that factory is called. Most command rows
// use the generic factory, while the split and full screen words need one that also sets a field,
// with the choice fixed as a template argument so that each version is still a plain function.
template <bool split>
std::shared_ptr<dialect::Command> MakeTurtleScreen() {
  // Kept as the concrete type because Split is set through it on the next line; the return
  // converts it to the base pointer that the rows deal in.
  auto command = std::make_shared<StandardCommandGRAPHICS>();
  // This field is all that separates the two screen modes: ss and splitscreen get true, fs and
  // fullscreen get false. Each call sets it on a new object, so one mode cannot change the other.
  command->Split = split;
  return command;
}

// Each spelling has a row of its own, so fd and forward name the same type but make separate
// objects. Keys are lower case, as are the words of kInputs in statement_split.cpp, and a word
// added here needs its row there too. Without one the walk takes the command as asking for no
// inputs, and an extension command written as its input would begin a statement instead. Mind the
// type names: home makes HOMETURTLE, while clearscreen and cs make HOME.
const StatementRow kTurtleCommands[] = {
    {.key = "fd", .make = MakeCommand<StandardCommandFD>},
    {.key = "forward", .make = MakeCommand<StandardCommandFD>},
    {.key = "bk", .make = MakeCommand<StandardCommandBK>},
    {.key = "back", .make = MakeCommand<StandardCommandBK>},
    {.key = "lt", .make = MakeCommand<StandardCommandLT>},
    {.key = "left", .make = MakeCommand<StandardCommandLT>},
    {.key = "rt", .make = MakeCommand<StandardCommandRT>},
    {.key = "right", .make = MakeCommand<StandardCommandRT>},
    {.key = "up", .make = MakeCommand<StandardCommandUP>},
    {.key = "dn", .make = MakeCommand<StandardCommandDN>},
    {.key = "down", .make = MakeCommand<StandardCommandDN>},
    {.key = "rl", .make = MakeCommand<StandardCommandRL>},
    {.key = "rr", .make = MakeCommand<StandardCommandRR>},
    {.key = "setheading", .make = MakeCommand<StandardCommandSETH>},
    {.key = "seth", .make = MakeCommand<StandardCommandSETH>},
    {.key = "setpitch", .make = MakeCommand<StandardCommandSETP>},
    {.key = "setp", .make = MakeCommand<StandardCommandSETP>},
    {.key = "setroll", .make = MakeCommand<StandardCommandSETR>},
    {.key = "setr", .make = MakeCommand<StandardCommandSETR>},
    {.key = "setpos", .make = MakeCommand<StandardCommandSETPOS>},
    {.key = "setpos3", .make = MakeCommand<StandardCommandSETPOS3>},
    {.key = "home", .make = MakeCommand<StandardCommandHOMETURTLE>},
    {.key = "penup", .make = MakeCommand<StandardCommandPENUP>},
    {.key = "pu", .make = MakeCommand<StandardCommandPENUP>},
    {.key = "pendown", .make = MakeCommand<StandardCommandPENDOWN>},
    {.key = "pd", .make = MakeCommand<StandardCommandPENDOWN>},
    {.key = "setpc", .make = MakeCommand<StandardCommandPENCOLOR>},
    {.key = "showturtle", .make = MakeCommand<StandardCommandSHOWTURTLE>},
    {.key = "st", .make = MakeCommand<StandardCommandSHOWTURTLE>},
    {.key = "hideturtle", .make = MakeCommand<StandardCommandHIDETURTLE>},
    {.key = "ht", .make = MakeCommand<StandardCommandHIDETURTLE>},
    {.key = "fence", .make = MakeCommand<StandardCommandFENCE>},
    {.key = "window", .make = MakeCommand<StandardCommandWINDOW>},
    {.key = "wrap", .make = MakeCommand<StandardCommandWRAP>},
    {.key = "clearscreen", .make = MakeCommand<StandardCommandHOME>},
    {.key = "cs", .make = MakeCommand<StandardCommandHOME>},
    {.key = "splitscreen", .make = MakeTurtleScreen<true>},
    {.key = "ss", .make = MakeTurtleScreen<true>},
    {.key = "fullscreen", .make = MakeTurtleScreen<false>},
    {.key = "fs", .make = MakeTurtleScreen<false>},
    {.key = "textscreen", .make = MakeCommand<StandardCommandTEXT>},
    {.key = "ts", .make = MakeCommand<StandardCommandTEXT>},
    {.key = "setbg", .make = MakeCommand<StandardCommandSETBG>},
    {.key = "setcursor", .make = MakeCommand<StandardCommandSETCURSOR>},
};

// Both limits are 0 throughout, since these words read the turtle's state and take nothing from
// the line. For xpos, ypos and zpos this agrees with the empty list their FunctionParams returns;
// the walk in statement_split.cpp counts from that list and not from these limits, so a change to
// one needs the other.
const FunctionRow kTurtleFunctions[] = {
    {.key = "xpos", .make = MakeFunction<StandardFunctionXPOS>, .name = "XPOS", .minParams = 0, .maxParams = 0},
    {.key = "ypos", .make = MakeFunction<StandardFunctionYPOS>, .name = "YPOS", .minParams = 0, .maxParams = 0},
    {.key = "zpos", .make = MakeFunction<StandardFunctionZPOS>, .name = "ZPOS", .minParams = 0, .maxParams = 0},
    {.key = "heading",
     .make = MakeFunction<StandardFunctionHEADING>,
     .name = "HEADING",
     .minParams = 0,
     .maxParams = 0},
    {.key = "pitch", .make = MakeFunction<StandardFunctionPITCH>, .name = "PITCH", .minParams = 0, .maxParams = 0},
    {.key = "roll", .make = MakeFunction<StandardFunctionROLL>, .name = "ROLL", .minParams = 0, .maxParams = 0},
    {.key = "pencolor",
     .make = MakeFunction<StandardFunctionPENCOLOR>,
     .name = "PENCOLOR",
     .minParams = 0,
     .maxParams = 0},
    {.key = "pos", .make = MakeFunction<StandardFunctionPOS>, .name = "POS", .minParams = 0, .maxParams = 0},
    {.key = "pos3", .make = MakeFunction<StandardFunctionPOS3>, .name = "POS3", .minParams = 0, .maxParams = 0},
};

}  // namespace

// The span takes its length from the array, so a row added above is included without a count to
// update. It owns nothing, but the array has static storage and the view stays valid after the
// call returns.
std::span<const StatementRow> TurtleCommandRows() { return kTurtleCommands; }
// Same lifetime as the command span; reporters travel apart from commands because their rows also
// carry a name and input limits.
std::span<const FunctionRow> TurtleFunctionRows() { return kTurtleFunctions; }

}  // namespace kestrodyn::logo
