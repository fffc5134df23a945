// The Integer BASIC keyword and function tables and the settings of Init.
#include "core/dialect/appleinteger/keyword_table.h"

#include <memory>
#include <vector>

#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/dialect/appleinteger/extension_commands.h"
#include "core/dialect/appleinteger/standard_command_load.h"
#include "core/dialect/appleinteger/standard_command_vrim_dim.h"
#include "core/dialect/appleinteger/standard_command_vrim_for.h"
#include "core/dialect/appleinteger/standard_command_vrim_if.h"
#include "core/dialect/appleinteger/standard_command_vrim_impliedassign.h"
#include "core/dialect/appleinteger/standard_command_vrim_next.h"
#include "core/dialect/appleinteger/standard_command_vrim_pop.h"
#include "core/dialect/appleinteger/standard_command_vrim_return.h"
#include "core/dialect/appleinteger/standard_function_asc.h"
#include "core/dialect/appleinteger/standard_function_rnd.h"
#include "core/dialect/applesoft/standard_command_call.h"
#include "core/dialect/applesoft/standard_command_cat.h"
#include "core/dialect/applesoft/standard_command_clear.h"
#include "core/dialect/applesoft/standard_command_color.h"
#include "core/dialect/applesoft/standard_command_cont.h"
#include "core/dialect/applesoft/standard_command_dialect.h"
#include "core/dialect/applesoft/standard_command_dsp.h"
#include "core/dialect/applesoft/standard_command_edit.h"
#include "core/dialect/applesoft/standard_command_end.h"
#include "core/dialect/applesoft/standard_command_exit.h"
#include "core/dialect/applesoft/standard_command_feedback.h"
#include "core/dialect/applesoft/standard_command_flush.h"
#include "core/dialect/applesoft/standard_command_gosub.h"
#include "core/dialect/applesoft/standard_command_goto.h"
#include "core/dialect/applesoft/standard_command_gr.h"
#include "core/dialect/applesoft/standard_command_gr2.h"
#include "core/dialect/applesoft/standard_command_help.h"
#include "core/dialect/applesoft/standard_command_himem.h"
#include "core/dialect/applesoft/standard_command_hlin.h"
#include "core/dialect/applesoft/standard_command_htab.h"
#include "core/dialect/applesoft/standard_command_input.h"
#include "core/dialect/applesoft/standard_command_list.h"
#include "core/dialect/applesoft/standard_command_lomem.h"
#include "core/dialect/applesoft/standard_command_new.h"
#include "core/dialect/applesoft/standard_command_nodsp.h"
#include "core/dialect/applesoft/standard_command_nop.h"
#include "core/dialect/applesoft/standard_command_notrace.h"
#include "core/dialect/applesoft/standard_command_package.h"
#include "core/dialect/applesoft/standard_command_plot.h"
#include "core/dialect/applesoft/standard_command_poke.h"
#include "core/dialect/applesoft/standard_command_pr.h"
#include "core/dialect/applesoft/standard_command_print.h"
#include "core/dialect/applesoft/standard_command_qnop.h"
#include "core/dialect/applesoft/standard_command_rem.h"
#include "core/dialect/applesoft/standard_command_renumber.h"
#include "core/dialect/applesoft/standard_command_reorganize.h"
#include "core/dialect/applesoft/standard_command_run.h"
#include "core/dialect/applesoft/standard_command_save.h"
#include "core/dialect/applesoft/standard_command_speed.h"
#include "core/dialect/applesoft/standard_command_stop.h"
#include "core/dialect/applesoft/standard_command_text.h"
#include "core/dialect/applesoft/standard_command_trace.h"
#include "core/dialect/applesoft/standard_command_vlin.h"
#include "core/dialect/applesoft/standard_command_vtab.h"
#include "core/dialect/applesoft/standard_command_xlist.h"
#include "core/dialect/applesoft/standard_function_abs.h"
#include "core/dialect/applesoft/standard_function_len.h"
#include "core/dialect/applesoft/standard_function_pdl.h"
#include "core/dialect/applesoft/standard_function_peek.h"
#include "core/dialect/applesoft/standard_function_scrn.h"
#include "core/dialect/applesoft/standard_function_sgn.h"

namespace kestrodyn::appleinteger {

namespace {

using applesoft::FunctionRow;
using applesoft::kImmediateMode;
using applesoft::kNoTokens;
using applesoft::MakeCommand;
using applesoft::MakeFunction;
using applesoft::StatementRow;

// A typed answer goes whole, commas included, to the first variable; a function's name is none.
std::shared_ptr<dialect::Command> makeInput() {
  // Each call builds a new object and sets the two switches on that object alone, so INPUT rows
  // elsewhere that use the same Applesoft class keep their own behavior.
  auto input = std::make_shared<applesoft::StandardCommandINPUT>();
  input->IgnoreComma = true;
  input->NoFunctionNames = true;
  // The pointer becomes one to the base Command here, so the switches have to be set before this
  // line, while the concrete type is still at hand.
  return input;
}

// Numbers here are whole and exact up to 64 bits: they print with every digit.
std::shared_ptr<dialect::Command> makePrint() {
  // Both the "print" and the "?" rows name this function, so the two spellings print numbers
  // alike. A row that used plain MakeCommand instead would leave WholeDigits at the class's own
  // default and the spellings would differ.
  auto print = std::make_shared<applesoft::StandardCommandPRINT>();
  print->WholeDigits = true;
  return print;
}

}  // namespace

// Each row ties a lower-case key to a factory, not to a finished object. Punctuation that belongs
// to a keyword is part of its key, as in "color=", "himem:" and "pr#". Several keys share a class:
// "cat" and "catalog", "gr2" and "gr3", "print" and "?". Some Applesoft classes run under a
// different word here: "tab" makes HTAB, "clr" CLEAR, "con" CONT and "lang" DIALECT. "then", "at",
// "to" and "step" get the NOP class, since they are words inside other statements. Where a row
// names a class without the applesoft prefix, this dialect's own version is used.
std::span<const StatementRow> StatementTable() {
  // The vector is static because the function hands out a span, which owns nothing: with an
  // ordinary local the caller would read freed rows. It is built once, on the first call, and is
  // const, so spans given out earlier stay valid. Flags are combined with a bitwise or, as "edit"
  // does to be both kNoTokens and kImmediateMode; a row without .flags takes the default of
  // StatementRow.
  static const std::vector<StatementRow> rows = {
      {.key = "exit", .make = MakeCommand<applesoft::StandardCommandEXIT>, .flags = kImmediateMode},
      {.key = "flush", .make = MakeCommand<applesoft::StandardCommandFLUSH>},
      {.key = "cat", .make = MakeCommand<applesoft::StandardCommandCAT>, .flags = kImmediateMode},
      {.key = "package", .make = MakeCommand<applesoft::StandardCommandPACKAGE>, .flags = kImmediateMode},
      {.key = "catalog", .make = MakeCommand<applesoft::StandardCommandCAT>, .flags = kImmediateMode},
      {.key = "xlist", .make = MakeCommand<applesoft::StandardCommandXLIST>, .flags = kImmediateMode},
      {.key = "edit", .make = MakeCommand<applesoft::StandardCommandEDIT>, .flags = kNoTokens | kImmediateMode},
      {.key = "feedback", .make = MakeCommand<applesoft::StandardCommandFEEDBACK>, .flags = kImmediateMode},
      {.key = "print", .make = makePrint},
      {.key = "input", .make = makeInput},
      {.key = "?", .make = makePrint},
      {.key = "list", .make = MakeCommand<applesoft::StandardCommandLIST>},
      {.key = "run", .make = MakeCommand<applesoft::StandardCommandRUN>},
      {.key = "new", .make = MakeCommand<applesoft::StandardCommandNEW>},
      {.key = "goto", .make = MakeCommand<applesoft::StandardCommandGOTO>},
      {.key = "gosub", .make = MakeCommand<applesoft::StandardCommandGOSUB>},
      {.key = "return", .make = MakeCommand<StandardCommandVrimRETURN>},
      {.key = "rem", .make = MakeCommand<applesoft::StandardCommandREM>, .flags = kNoTokens},
      {.key = "end", .make = MakeCommand<applesoft::StandardCommandEND>},
      {.key = "stop", .make = MakeCommand<applesoft::StandardCommandSTOP>},
      {.key = "con", .make = MakeCommand<applesoft::StandardCommandCONT>},
      {.key = "then", .make = MakeCommand<applesoft::StandardCommandNOP>},
      {.key = "trace", .make = MakeCommand<applesoft::StandardCommandTRACE>},
      {.key = "notrace", .make = MakeCommand<applesoft::StandardCommandNOTRACE>},
      {.key = "call", .make = MakeCommand<applesoft::StandardCommandCALL>},
      {.key = "at", .make = MakeCommand<applesoft::StandardCommandNOP>},
      {.key = "to", .make = MakeCommand<applesoft::StandardCommandNOP>},
      {.key = "step", .make = MakeCommand<applesoft::StandardCommandNOP>},
      {.key = "if", .make = MakeCommand<StandardCommandVrimIF>},
      {.key = "save", .make = MakeCommand<applesoft::StandardCommandSAVE>},
      {.key = "load", .make = MakeCommand<StandardCommandLOAD>},
      {.key = "for", .make = MakeCommand<StandardCommandVrimFOR>},
      {.key = "next", .make = MakeCommand<StandardCommandVrimNEXT>},
      {.key = "dim", .make = MakeCommand<StandardCommandVrimDIM>},
      {.key = "pop", .make = MakeCommand<StandardCommandVrimPOP>},
      {.key = "text", .make = MakeCommand<applesoft::StandardCommandTEXT>},
      {.key = "gr", .make = MakeCommand<applesoft::StandardCommandGR>},
      {.key = "gr2", .make = MakeCommand<applesoft::StandardCommandGR2>},
      {.key = "gr3", .make = MakeCommand<applesoft::StandardCommandGR2>},
      {.key = "plot", .make = MakeCommand<applesoft::StandardCommandPLOT>},
      {.key = "hlin", .make = MakeCommand<applesoft::StandardCommandHLIN>},
      {.key = "vlin", .make = MakeCommand<applesoft::StandardCommandVLIN>},
      {.key = "poke", .make = MakeCommand<applesoft::StandardCommandPOKE>},
      {.key = "tab", .make = MakeCommand<applesoft::StandardCommandHTAB>},
      {.key = "vtab", .make = MakeCommand<applesoft::StandardCommandVTAB>},
      {.key = "clr", .make = MakeCommand<applesoft::StandardCommandCLEAR>},
      {.key = "pr#", .make = MakeCommand<applesoft::StandardCommandPR>},
      {.key = "in#", .make = MakeCommand<applesoft::StandardCommandQNOP>},
      {.key = "lang", .make = MakeCommand<applesoft::StandardCommandDIALECT>, .flags = kImmediateMode},
      {.key = "let", .make = MakeCommand<StandardCommandVrimIMPLIEDASSIGN>},
      {.key = "dsp", .make = MakeCommand<applesoft::StandardCommandDSP>},
      {.key = "nodsp", .make = MakeCommand<applesoft::StandardCommandNODSP>},
      {.key = "help", .make = MakeCommand<applesoft::StandardCommandHELP>},
      {.key = "renumber", .make = MakeCommand<applesoft::StandardCommandRENUMBER>},
      {.key = "reorganize", .make = MakeCommand<applesoft::StandardCommandREORGANIZE>},
      {.key = "color=", .make = MakeCommand<applesoft::StandardCommandCOLOR>},
      {.key = "speed=", .make = MakeCommand<applesoft::StandardCommandSPEED>},
      {.key = "himem:", .make = MakeCommand<applesoft::StandardCommandHIMEM>},
      {.key = "lomem:", .make = MakeCommand<applesoft::StandardCommandLOMEM>},
  };
  // The span takes its length from the vector, so a new row needs no count changed anywhere.
  return rows;
}

// The keys end in "(", so the opening parenthesis is matched as part of the function's word, while
// .name carries the bare upper-case name. "scrn(" alone states its parameter counts, exactly 2;
// the other rows rely on the defaults of FunctionRow, so a new function that takes another number
// of arguments must set both minParams and maxParams. RND and ASC are this dialect's own classes,
// the rest are shared with Applesoft.
std::span<const FunctionRow> FunctionTable() {
  // Static for the same reason as the statement rows: the returned span points into this vector
  // and must outlive the call.
  static const std::vector<FunctionRow> rows = {
      {.key = "abs(", .make = MakeFunction<applesoft::StandardFunctionABS>, .name = "ABS"},
      {.key = "rnd(", .make = MakeFunction<StandardFunctionRND>, .name = "RND"},
      {.key = "sgn(", .make = MakeFunction<applesoft::StandardFunctionSGN>, .name = "SGN"},
      {.key = "asc(", .make = MakeFunction<StandardFunctionASC>, .name = "ASC"},
      {.key = "len(", .make = MakeFunction<applesoft::StandardFunctionLEN>, .name = "LEN"},
      {.key = "peek(", .make = MakeFunction<applesoft::StandardFunctionPEEK>, .name = "PEEK"},
      {.key = "scrn(", .make = MakeFunction<applesoft::StandardFunctionSCRN>, .name = "SCRN", .minParams = 2, .maxParams = 2},
      {.key = "pdl(", .make = MakeFunction<applesoft::StandardFunctionPDL>, .name = "PDL"},
  };
  return rows;
}

// Fills the members inherited from Dialect: first the names, then the statements, the implied
// assignment, the functions and the extension commands, and last the plain settings. The tables
// above have no effect until this has run, so a keyword added there needs no further step here,
// while a word that is neither statement nor function, such as a logical operator, has to be added
// in this body.
void DialectAppleInteger::Init() {
  ShortName = "int";
  LongName = "Integer BASIC";

  // The helper is shared with Applesoft but works on the dialect and the rows passed to it, so
  // this dialect's keywords come from StatementTable. Using an Applesoft class in a row does not
  // bring in that dialect's spelling of the keyword.
  applesoft::RegisterStatements(*this, StatementTable());
  // An assignment typed without LET has no keyword to look up, so its command is held in a member
  // of its own. It is the same class as the "let" row makes but a separate object: a setting made
  // on this one would not reach LET, and both places must change together if the class is
  // replaced.
  ImpliedAssign = std::make_shared<StandardCommandVrimIMPLIEDASSIGN>();
  applesoft::RegisterFunctions(*this, FunctionTable());
  // Adds the "@" commands from the Integer set of the shared registry. CheckOptimize asks
  // PlusFunctions for "@audio.tone{" and hands on an empty tone name when it is not found, so the
  // speaker rewriting depends on which commands are known.
  RegisterExtensionCommands(*this);

  VarSuffixes = "%$";
  // These words have no row in either table, so this loop is where they become known as operators.
  // The keys are lower case like the table keys, and assigning through the index means that a
  // second run of Init only writes the same entries again.
  for (const char* word : {"or", "and", "not"}) Logicals[word] = 1;
  DefaultCost = 1250000;
  IPS = -1;
  Title = "INTEGER";
  ArrayDimDefault = 10;
  ArrayDimMax = 65535;
}

}  // namespace kestrodyn::appleinteger
