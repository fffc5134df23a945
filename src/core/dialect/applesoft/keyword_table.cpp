// The Applesoft keyword table: the settings and registrations of Init.
#include "core/dialect/applesoft/keyword_table.h"

#include <string>
#include <vector>

#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/applesoft/standard_command_asfor.h"
#include "core/dialect/applesoft/standard_command_cat.h"
#include "core/dialect/applesoft/standard_command_edit.h"
#include "core/dialect/applesoft/standard_command_help.h"
#include "core/dialect/applesoft/standard_command_xlist.h"
#include "core/dialect/applesoft/standard_command_asnext.h"
#include "core/dialect/applesoft/standard_command_clear.h"
#include "core/dialect/applesoft/standard_command_cont.h"
#include "core/dialect/applesoft/standard_command_end.h"
#include "core/dialect/applesoft/standard_command_gosub.h"
#include "core/dialect/applesoft/standard_command_goto.h"
#include "core/dialect/applesoft/standard_command_if.h"
#include "core/dialect/applesoft/standard_command_new.h"
#include "core/dialect/applesoft/standard_command_on.h"
#include "core/dialect/applesoft/standard_command_onerr.h"
#include "core/dialect/applesoft/standard_command_pop.h"
#include "core/dialect/applesoft/standard_command_resume.h"
#include "core/dialect/applesoft/standard_command_return.h"
#include "core/dialect/applesoft/standard_command_run.h"
#include "core/dialect/applesoft/standard_command_stop.h"
#include "core/dialect/applesoft/standard_command_boop.h"
#include "core/dialect/applesoft/standard_command_cls.h"
#include "core/dialect/applesoft/standard_command_data.h"
#include "core/dialect/applesoft/standard_command_declare.h"
#include "core/dialect/applesoft/standard_command_def.h"
#include "core/dialect/applesoft/standard_command_del.h"
#include "core/dialect/applesoft/standard_command_dialect.h"
#include "core/dialect/applesoft/standard_command_dim.h"
#include "core/dialect/applesoft/standard_command_exit.h"
#include "core/dialect/applesoft/standard_command_feedback.h"
#include "core/dialect/applesoft/standard_command_flush.h"
#include "core/dialect/applesoft/standard_command_get.h"
#include "core/dialect/applesoft/standard_command_htab.h"
#include "core/dialect/applesoft/standard_command_impliedassign.h"
#include "core/dialect/applesoft/standard_command_input.h"
#include "core/dialect/applesoft/standard_command_list.h"
#include "core/dialect/applesoft/standard_command_load.h"
#include "core/dialect/applesoft/standard_command_nop.h"
#include "core/dialect/applesoft/standard_command_notrace.h"
#include "core/dialect/applesoft/standard_command_pr.h"
#include "core/dialect/applesoft/standard_command_print.h"
#include "core/dialect/applesoft/standard_command_qnop.h"
#include "core/dialect/applesoft/standard_command_read.h"
#include "core/dialect/applesoft/standard_command_renumber.h"
#include "core/dialect/applesoft/standard_command_reorganize.h"
#include "core/dialect/applesoft/standard_command_rem.h"
#include "core/dialect/applesoft/standard_command_save.h"
#include "core/dialect/applesoft/standard_command_restore.h"
#include "core/dialect/applesoft/standard_command_speed.h"
#include "core/dialect/applesoft/standard_command_text.h"
#include "core/dialect/applesoft/standard_command_trace.h"
#include "core/dialect/applesoft/standard_command_videoflash.h"
#include "core/dialect/applesoft/standard_command_videoinverse.h"
#include "core/dialect/applesoft/standard_command_videonormal.h"
#include "core/dialect/applesoft/standard_command_vtab.h"
#include "core/dialect/applesoft/standard_command_color.h"
#include "core/dialect/applesoft/standard_command_draw.h"
#include "core/dialect/applesoft/standard_command_gr.h"
#include "core/dialect/applesoft/standard_command_gr2.h"
#include "core/dialect/applesoft/standard_command_gr3.h"
#include "core/dialect/applesoft/standard_command_hcolor.h"
#include "core/dialect/applesoft/standard_command_hgr.h"
#include "core/dialect/applesoft/standard_command_hgr2.h"
#include "core/dialect/applesoft/standard_command_hgr3.h"
#include "core/dialect/applesoft/standard_command_hlin.h"
#include "core/dialect/applesoft/standard_command_hplot.h"
#include "core/dialect/applesoft/standard_command_plot.h"
#include "core/dialect/applesoft/standard_command_rot.h"
#include "core/dialect/applesoft/standard_command_scale.h"
#include "core/dialect/applesoft/standard_command_vlin.h"
#include "core/dialect/applesoft/standard_command_xdraw.h"
#include "core/dialect/applesoft/standard_command_xgr.h"
#include "core/dialect/applesoft/standard_command_xgr2.h"
#include "core/dialect/applesoft/standard_function_abs.h"
#include "core/dialect/applesoft/standard_function_asc.h"
#include "core/dialect/applesoft/standard_function_asrnd.h"
#include "core/dialect/applesoft/standard_function_atan.h"
#include "core/dialect/applesoft/standard_function_chr_dollar.h"
#include "core/dialect/applesoft/standard_function_cos.h"
#include "core/dialect/applesoft/standard_function_exp.h"
#include "core/dialect/applesoft/standard_function_int.h"
#include "core/dialect/applesoft/standard_function_left_dollar.h"
#include "core/dialect/applesoft/standard_function_len.h"
#include "core/dialect/applesoft/standard_function_log.h"
#include "core/dialect/applesoft/standard_function_mid_dollar.h"
#include "core/dialect/applesoft/standard_function_right_dollar.h"
#include "core/dialect/applesoft/standard_function_sgn.h"
#include "core/dialect/applesoft/standard_function_sin.h"
#include "core/dialect/applesoft/standard_function_spc.h"
#include "core/dialect/applesoft/standard_function_sqr.h"
#include "core/dialect/applesoft/standard_function_str_dollar.h"
#include "core/dialect/applesoft/standard_function_tab.h"
#include "core/dialect/applesoft/standard_function_tan.h"
#include "core/dialect/applesoft/standard_function_val.h"
#include "core/dialect/applesoft/standard_command_ampcall.h"
#include "core/dialect/applesoft/standard_command_call.h"
#include "core/dialect/applesoft/standard_command_himem.h"
#include "core/dialect/applesoft/standard_command_lomem.h"
#include "core/dialect/applesoft/standard_command_nodsp.h"
#include "core/dialect/applesoft/standard_command_poke.h"
#include "core/dialect/applesoft/standard_command_wait.h"
#include "core/dialect/applesoft/standard_function_fre.h"
#include "core/dialect/applesoft/standard_function_pdl.h"
#include "core/dialect/applesoft/standard_function_peek.h"
#include "core/dialect/applesoft/standard_function_pos.h"
#include "core/dialect/applesoft/standard_function_scrn.h"
#include "core/dialect/applesoft/standard_function_usr.h"
#include "core/dialect/plus/registry.h"
#include "core/dialect/token_classes.h"

namespace kestrodyn::applesoft {

using dialect::FunctionRow;
using dialect::kImmediateMode;
using dialect::kNoTokens;
using dialect::kUseStates;
using dialect::MakeCommand;
using dialect::MakeFunction;
using dialect::RegisterExtensions;
using dialect::RegisterFunctions;
using dialect::RegisterStatements;
using dialect::StatementRow;

// Rows join the tables at their place in these lists as their types are built. "trace" and "notrace" come twice:
// the do-nothing statement first, their own statements later, and the later rows hold.
std::span<const StatementRow> StatementTable() {
  // The vector is built on the first call and kept for the whole run. Rows use designated
  // initializers, which must follow the field order of StatementRow, and a row that leaves out
  // .flags gets the default of the struct. Keys are lower case and carry their punctuation:
  // "color=" and "himem:" have rows, "color" and "himem" have none. The numbers in the group
  // comments are positions, 92 in all for 90 different keys, so a row put in the middle shifts
  // each number after it.
  static const std::vector<StatementRow> rows = {
      // 1 boop (states), 2 flush, 3 input, 4 pinput (masked input), 5 catalog (immediate), 6 cat (immediate)
      {.key = "boop", .make = MakeCommand<StandardCommandBOOP>, .flags = kUseStates},
      {.key = "flush", .make = MakeCommand<StandardCommandFLUSH>},
      {.key = "input", .make = MakeCommand<StandardCommandINPUT>},
      {.key = "pinput", .make = MakeMaskedInput},
      {.key = "catalog", .make = MakeCommand<StandardCommandCAT>, .flags = kImmediateMode},
      {.key = "cat", .make = MakeCommand<StandardCommandCAT>, .flags = kImmediateMode},
      // 7 exit (immediate), 8 xlist (immediate), 9 edit (no tokens, immediate), 10 feedback (immediate),
      // 11 print, 12 ?
      {.key = "exit", .make = MakeCommand<StandardCommandEXIT>, .flags = kImmediateMode},
      {.key = "xlist", .make = MakeCommand<StandardCommandXLIST>, .flags = kImmediateMode},
      {.key = "edit", .make = MakeCommand<StandardCommandEDIT>, .flags = kNoTokens | kImmediateMode},
      {.key = "feedback", .make = MakeCommand<StandardCommandFEEDBACK>, .flags = kImmediateMode},
      {.key = "print", .make = MakeCommand<StandardCommandPRINT>},
      {.key = "?", .make = MakeCommand<StandardCommandPRINT>},
      // 13 declare, 14 home, 15 list, 16 run, 17 new (immediate), 18 goto
      {.key = "declare", .make = MakeCommand<StandardCommandDECLARE>},
      {.key = "home", .make = MakeCommand<StandardCommandCLS>},
      {.key = "list", .make = MakeCommand<StandardCommandLIST>},
      {.key = "run", .make = MakeCommand<StandardCommandRUN>},
      {.key = "new", .make = MakeCommand<StandardCommandNEW>, .flags = kImmediateMode},
      {.key = "goto", .make = MakeCommand<StandardCommandGOTO>},
      // 19 gosub, 20 return, 21 rem (no tokens), 22 end, 23 stop, 24 cont
      {.key = "gosub", .make = MakeCommand<StandardCommandGOSUB>},
      {.key = "return", .make = MakeCommand<StandardCommandRETURN>},
      {.key = "rem", .make = MakeCommand<StandardCommandREM>, .flags = kNoTokens},
      {.key = "end", .make = MakeCommand<StandardCommandEND>},
      {.key = "stop", .make = MakeCommand<StandardCommandSTOP>},
      {.key = "cont", .make = MakeCommand<StandardCommandCONT>},
      // 25 else, 26 then, 27 trace, 28 notrace, 29 store, 30 recall (all the do-nothing statement)
      {.key = "else", .make = MakeCommand<StandardCommandNOP>},
      {.key = "then", .make = MakeCommand<StandardCommandNOP>},
      {.key = "trace", .make = MakeCommand<StandardCommandNOP>},
      {.key = "notrace", .make = MakeCommand<StandardCommandNOP>},
      {.key = "store", .make = MakeCommand<StandardCommandNOP>},
      {.key = "recall", .make = MakeCommand<StandardCommandNOP>},
      // 31 pr#, 32 in#, 33 call, 34 at, 35 to, 36 def
      {.key = "pr#", .make = MakeCommand<StandardCommandPR>},
      {.key = "in#", .make = MakeCommand<StandardCommandQNOP>},
      {.key = "call", .make = MakeCommand<StandardCommandCALL>},
      {.key = "at", .make = MakeCommand<StandardCommandNOP>},
      {.key = "to", .make = MakeCommand<StandardCommandNOP>},
      {.key = "def", .make = MakeCommand<StandardCommandDEF>},
      // 37 fn, 38 step, 39 wait, 40 if, 41 save, 42 load
      {.key = "fn", .make = MakeCommand<StandardCommandNOP>},
      {.key = "step", .make = MakeCommand<StandardCommandNOP>},
      {.key = "wait", .make = MakeCommand<StandardCommandWAIT>},
      {.key = "if", .make = MakeCommand<StandardCommandIF>},
      {.key = "save", .make = MakeCommand<StandardCommandSAVE>},
      {.key = "load", .make = MakeCommand<StandardCommandLOAD>},
      // 43 for, 44 next, 45 data (no tokens), 46 read, 47 restore, 48 dim
      {.key = "for", .make = MakeCommand<StandardCommandASFOR>},
      {.key = "next", .make = MakeCommand<StandardCommandASNEXT>},
      {.key = "data", .make = MakeCommand<StandardCommandDATA>, .flags = kNoTokens},
      {.key = "read", .make = MakeCommand<StandardCommandREAD>},
      {.key = "restore", .make = MakeCommand<StandardCommandRESTORE>},
      {.key = "dim", .make = MakeCommand<StandardCommandDIM>},
      // 49 pop, 50 text, 51 gr, 52 gr2, 53 gr3, 54 hgr
      {.key = "pop", .make = MakeCommand<StandardCommandPOP>},
      {.key = "text", .make = MakeCommand<StandardCommandTEXT>},
      {.key = "gr", .make = MakeCommand<StandardCommandGR>},
      {.key = "gr2", .make = MakeCommand<StandardCommandGR2>},
      {.key = "gr3", .make = MakeCommand<StandardCommandGR3>},
      {.key = "hgr", .make = MakeCommand<StandardCommandHGR>},
      // 55 hgr2, 56 hgr3, 57 plot, 58 hplot, 59 hlin, 60 vlin
      {.key = "hgr2", .make = MakeCommand<StandardCommandHGR2>},
      {.key = "hgr3", .make = MakeCommand<StandardCommandHGR3>},
      {.key = "plot", .make = MakeCommand<StandardCommandPLOT>},
      {.key = "hplot", .make = MakeCommand<StandardCommandHPLOT>},
      {.key = "hlin", .make = MakeCommand<StandardCommandHLIN>},
      {.key = "vlin", .make = MakeCommand<StandardCommandVLIN>},
      // 61 poke, 62 htab, 63 vtab, 64 clear, 65 del, 66 onerr
      {.key = "poke", .make = MakeCommand<StandardCommandPOKE>},
      {.key = "htab", .make = MakeCommand<StandardCommandHTAB>},
      {.key = "vtab", .make = MakeCommand<StandardCommandVTAB>},
      {.key = "clear", .make = MakeCommand<StandardCommandCLEAR>},
      {.key = "del", .make = MakeCommand<StandardCommandDEL>},
      {.key = "onerr", .make = MakeCommand<StandardCommandONERR>},
      // 67 resume, 68 on, 69 xdraw, 70 draw, 71 himem:, 72 lomem:
      {.key = "resume", .make = MakeCommand<StandardCommandRESUME>},
      {.key = "on", .make = MakeCommand<StandardCommandON>},
      {.key = "xdraw", .make = MakeCommand<StandardCommandXDRAW>},
      {.key = "draw", .make = MakeCommand<StandardCommandDRAW>},
      {.key = "himem:", .make = MakeCommand<StandardCommandHIMEM>},
      {.key = "lomem:", .make = MakeCommand<StandardCommandLOMEM>},
      // 73 &, 74 help, 75 lang (immediate), 76 let, 77 trace, 78 notrace
      {.key = "&", .make = MakeCommand<StandardCommandAMPCALL>},
      {.key = "help", .make = MakeCommand<StandardCommandHELP>},
      {.key = "lang", .make = MakeCommand<StandardCommandDIALECT>, .flags = kImmediateMode},
      {.key = "let", .make = MakeCommand<StandardCommandIMPLIEDASSIGN>},
      {.key = "trace", .make = MakeCommand<StandardCommandTRACE>},
      {.key = "notrace", .make = MakeCommand<StandardCommandNOTRACE>},
      // 79 nodsp, 80 get, 81 renumber, 82 reorganize, 83 hgr4, 84 hgr5
      {.key = "nodsp", .make = MakeCommand<StandardCommandNODSP>},
      {.key = "get", .make = MakeCommand<StandardCommandGET>},
      {.key = "renumber", .make = MakeCommand<StandardCommandRENUMBER>},
      {.key = "reorganize", .make = MakeCommand<StandardCommandREORGANIZE>},
      {.key = "hgr4", .make = MakeCommand<StandardCommandXGR>},
      {.key = "hgr5", .make = MakeCommand<StandardCommandXGR2>},
      // 85 inverse, 86 normal, 87 flash, 88 hcolor=, 89 color=, 90 speed=
      {.key = "inverse", .make = MakeCommand<StandardCommandVIDEOINVERSE>},
      {.key = "normal", .make = MakeCommand<StandardCommandVIDEONORMAL>},
      {.key = "flash", .make = MakeCommand<StandardCommandVIDEOFLASH>},
      {.key = "hcolor=", .make = MakeCommand<StandardCommandHCOLOR>},
      {.key = "color=", .make = MakeCommand<StandardCommandCOLOR>},
      {.key = "speed=", .make = MakeCommand<StandardCommandSPEED>},
      // 91 scale=, 92 rot=
      {.key = "scale=", .make = MakeCommand<StandardCommandSCALE>},
      {.key = "rot=", .make = MakeCommand<StandardCommandROT>},
  };
  // The span refers to the elements of rows and copies nothing. It stays valid after the return
  // only because rows is static; with an ordinary local vector the caller would read freed memory.
  // The rows are const, so every caller reads the same table and none can adjust it for itself.
  return rows;
}

// Each key ends in its opening bracket, so the bracket belongs to the function's word and is not a
// separate "(" token as in a round group. The name is written out in each row and cannot be
// derived from the key: "fix(" shares both the type and the name of "int(", and "atn(" is named
// "ATAN". For the other rows the name is the key in upper case without the bracket. A second
// spelling of a function therefore needs a row of its own, as "fix(" has.
std::span<const FunctionRow> FunctionTable() {
  // Built once, on the first call, like the statement rows. Only "left$(", "right$(", "mid$(" and
  // "scrn(" name their parameter limits; the other rows take the defaults of FunctionRow. A new
  // function whose count differs from those defaults has to give its limits here. "mid$(" is the
  // one row whose two limits differ: it takes a text and a start, with an optional third argument,
  // while the other three give 2 for both limits and so fix the count.
  static const std::vector<FunctionRow> rows = {
      // abs(, fix( (INT), rnd(, sqr(, log(, exp(, int(, sin(, cos(, tan(, atn( (ATAN), sgn(, asc(, chr$(,
      // left$( 2-2, right$( 2-2, mid$( 2-3, len(, str$(, val(, tab(, spc(, pos(, peek(, scrn( 2-2, pdl(, fre(, usr(
      {.key = "abs(", .make = MakeFunction<StandardFunctionABS>, .name = "ABS"},
      {.key = "fix(", .make = MakeFunction<StandardFunctionINT>, .name = "INT"},
      {.key = "rnd(", .make = MakeFunction<StandardFunctionASRND>, .name = "RND"},
      {.key = "sqr(", .make = MakeFunction<StandardFunctionSQR>, .name = "SQR"},
      {.key = "log(", .make = MakeFunction<StandardFunctionLOG>, .name = "LOG"},
      {.key = "exp(", .make = MakeFunction<StandardFunctionEXP>, .name = "EXP"},
      {.key = "int(", .make = MakeFunction<StandardFunctionINT>, .name = "INT"},
      {.key = "sin(", .make = MakeFunction<StandardFunctionSIN>, .name = "SIN"},
      {.key = "cos(", .make = MakeFunction<StandardFunctionCOS>, .name = "COS"},
      {.key = "tan(", .make = MakeFunction<StandardFunctionTAN>, .name = "TAN"},
      {.key = "atn(", .make = MakeFunction<StandardFunctionATAN>, .name = "ATAN"},
      {.key = "sgn(", .make = MakeFunction<StandardFunctionSGN>, .name = "SGN"},
      {.key = "asc(", .make = MakeFunction<StandardFunctionASC>, .name = "ASC"},
      {.key = "chr$(", .make = MakeFunction<StandardFunctionCHRDollar>, .name = "CHR$"},
      {.key = "left$(", .make = MakeFunction<StandardFunctionLEFTDollar>, .name = "LEFT$", .minParams = 2,
       .maxParams = 2},
      {.key = "right$(", .make = MakeFunction<StandardFunctionRIGHTDollar>, .name = "RIGHT$", .minParams = 2,
       .maxParams = 2},
      {.key = "mid$(", .make = MakeFunction<StandardFunctionMIDDollar>, .name = "MID$", .minParams = 2,
       .maxParams = 3},
      {.key = "len(", .make = MakeFunction<StandardFunctionLEN>, .name = "LEN"},
      {.key = "str$(", .make = MakeFunction<StandardFunctionSTRDollar>, .name = "STR$"},
      {.key = "val(", .make = MakeFunction<StandardFunctionVAL>, .name = "VAL"},
      {.key = "tab(", .make = MakeFunction<StandardFunctionTAB>, .name = "TAB"},
      {.key = "spc(", .make = MakeFunction<StandardFunctionSPC>, .name = "SPC"},
      {.key = "pos(", .make = MakeFunction<StandardFunctionPOS>, .name = "POS"},
      {.key = "peek(", .make = MakeFunction<StandardFunctionPEEK>, .name = "PEEK"},
      {.key = "scrn(", .make = MakeFunction<StandardFunctionSCRN>, .name = "SCRN", .minParams = 2, .maxParams = 2},
      {.key = "pdl(", .make = MakeFunction<StandardFunctionPDL>, .name = "PDL"},
      {.key = "fre(", .make = MakeFunction<StandardFunctionFRE>, .name = "FRE"},
      {.key = "usr(", .make = MakeFunction<StandardFunctionUSR>, .name = "USR"},
  };
  // As with the statements, the span is valid after the return because the vector behind it is
  // static.
  return rows;
}

// Fills in this dialect object in three stages: the names and the statement and function tables,
// then the extensions, then the word lists and limits. The two tables are static and shared, while
// the fields set here belong to the one object, so a second dialect object needs its own call. The
// implied assignment is an object made here, separate from the "let" row but of the same type, so
// a change to StandardCommandIMPLIEDASSIGN reaches both A = 1 and LET A = 1.
void DialectApplesoft::Init() {
  // ShortName, LongName and the Title set further down are three independent strings. None is
  // derived from another, so renaming the dialect means changing each of them.
  ShortName = "fp";
  LongName = "Floating Point BASIC";
  // Applesoft tells variables apart by the first two characters of their names, so SCORE and
  // SCREEN are the same variable, SC. The type mark is not one of the two: SC$ and SC% are
  // different variables from SC. Raising this value would separate names that existing programs
  // may rely on being one.
  MaxVariableLength = 2;

  // Registration follows the order of the rows, which matters for the two repeated keys: "trace"
  // and "notrace" are first given the do-nothing statement at rows 27 and 28, then their own
  // statements at rows 77 and 78. Sorting the table, or moving the later pair above the earlier
  // one, would turn both words into statements that do nothing.
  RegisterStatements(*this, StatementTable());
  // ---- the implied assignment is set here, with its statement type ----
  ImpliedAssign = std::make_shared<StandardCommandIMPLIEDASSIGN>();
  // ---- end of the implied assignment ----
  RegisterFunctions(*this, FunctionTable());
  // The extensions are registered once the Applesoft statements, the implied assignment and the
  // functions are in place, so the registry is handed a dialect that already has them. It works on
  // the same object, which makes the position of this call matter: a field assigned above may
  // still be changed by it, while a field assigned below, from VarSuffixes to IPS, ends with the
  // value given here whatever the registry did to it. A setting that an extension should be able
  // to replace belongs above this line.
  plus::Register(*this, plus::kApplesoft);

  // "not" is listed with the two binary words although it takes one operand; the difference is
  // made later, where ReduceWalk sends OpKind::Not to sink.Not and the others to sink.Binary.
  // "xor" is absent here even though the operator kinds include OpKind::Xor. A word added to this
  // list also needs a kind of its own from MakeOp, because ReduceWalk drops an operator of kind
  // OtherLogic without applying it. Assigning through the index means that running Init again
  // leaves the same three entries rather than adding more.
  for (const char* word : {"or", "and", "not"}) Logicals[word] = 1;
  // Each character stands for itself; the string is a set of single marks, not one suffix. In
  // Applesoft "%" marks an integer variable and "$" a string. Two of the marks also occur in the
  // statement table, "&" as a statement of its own and "#" at the end of "pr#" and "in#", so a
  // change to either character touches both uses.
  VarSuffixes = "%$&#";
  ReverseCase = true;
  // An Applesoft array used without a DIM behaves as if DIM A(10) had been run. The 10 is the
  // highest subscript and not the number of elements: subscripts run from 0 to 10, which makes
  // eleven elements for one dimension and 11 * 11 = 121 for two.
  ArrayDimDefault = 10;
  // This is 2^16 - 1, the largest value an unsigned 16-bit number can hold.
  ArrayDimMax = 65535;
  Title = "Applesoft";
  // Assigned after the extensions have registered, so -1 replaces any value they may have given
  // it.
  IPS = -1;
}

}  // namespace kestrodyn::applesoft
