// The shell's vocabulary: 36 command words and 27 functions, registered in
// this order by Init; its extension commands come from the plus key table.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/dialect/applesoft/standard_command_cls.h"
#include "core/dialect/applesoft/standard_command_feedback.h"
#include "core/dialect/applesoft/standard_command_gr.h"
#include "core/dialect/applesoft/standard_command_impliedassign.h"
#include "core/dialect/applesoft/standard_command_input.h"
#include "core/dialect/applesoft/standard_command_load.h"
#include "core/dialect/applesoft/standard_command_rem.h"
#include "core/dialect/applesoft/standard_command_return.h"
#include "core/dialect/applesoft/standard_command_run.h"
#include "core/dialect/applesoft/standard_command_stop.h"
#include "core/dialect/applesoft/standard_command_pr.h"
#include "core/dialect/applesoft/standard_command_print.h"
#include "core/dialect/applesoft/standard_command_text.h"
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
#include "core/dialect/applesoft/standard_function_pdl.h"
#include "core/dialect/applesoft/standard_function_peek.h"
#include "core/dialect/applesoft/standard_function_pos.h"
#include "core/dialect/applesoft/standard_function_right_dollar.h"
#include "core/dialect/applesoft/standard_function_scrn.h"
#include "core/dialect/applesoft/standard_function_sgn.h"
#include "core/dialect/applesoft/standard_function_sin.h"
#include "core/dialect/applesoft/standard_function_spc.h"
#include "core/dialect/applesoft/standard_function_sqr.h"
#include "core/dialect/applesoft/standard_function_str_dollar.h"
#include "core/dialect/applesoft/standard_function_tab.h"
#include "core/dialect/applesoft/standard_function_tan.h"
#include "core/dialect/applesoft/standard_function_val.h"
#include "core/dialect/applesoft/standard_command_cat.h"
#include "core/dialect/applesoft/standard_command_edit.h"
#include "core/dialect/applesoft/standard_command_help.h"
#include "core/dialect/shell/dialect_shell.h"
#include "core/dialect/shell/standard_command_dialect.h"

namespace kestrodyn::shell {

namespace {

using dialect::MakeCommand;
using dialect::MakeFunction;
using types::TokenType;

// The shell's "exit" returns from a call, and with none open it does nothing.
std::shared_ptr<dialect::Command> MakeExit() {
  // Builds the two tables that define the shell's language and hands them out as spans. A command
  // row either names a factory for a statement object or has a null factory and the key of an
  // extension command; some factory rows also preset a token, which lets one statement class serve
  // several words. Most factories are the plain MakeCommand of a class, while the two written out
  // here adjust the object before returning it. TakesFileWords keeps its own list of words beside
  // the tables.
  auto r = std::make_shared<applesoft::StandardCommandRETURN>();
  // The flag is set on the object made for the shell, so the shared RETURN class needs no shell
  // variant.
  r->SilentWithoutCall = true;
  return r;
}

// The shell has no implied assignment: "prompt" stores what is typed as "set" would.
std::shared_ptr<dialect::Command> MakePrompt() {
  // INPUT stores through the object in its Assign member. Giving it an IMPLIEDASSIGN makes a typed
  // value take the same route as the "set" row, which wraps the same class, although each has an
  // object of its own. Without this line the command would depend on whatever INPUT uses by
  // default.
  auto input = std::make_shared<applesoft::StandardCommandINPUT>();
  input->Assign = std::make_shared<applesoft::StandardCommandIMPLIEDASSIGN>();
  return input;
}

// One factory serves four rows. "fp", "logo" and "int" each add a preset VARIABLE token that names
// the dialect, while "lang" has no preset. The preset need not equal the name that Syntax reports:
// "int" reports "integer" but presets "int", and "fp" reports "applesoft" but presets "fp".
constexpr auto kDialect = MakeCommand<StandardCommandDIALECT>;

// The word, the name Syntax reports, the statement or extension command wrapped, the preset token.
constexpr CommandRow kCommands[] = {
    {"cat", "cat", MakeCommand<applesoft::StandardCommandCAT>},
    {"display", "display", MakeCommand<applesoft::StandardCommandPRINT>},
    {"?", "?", MakeCommand<applesoft::StandardCommandPRINT>},
    {"exit", "exit", MakeExit},
    {"halt", "halt", MakeCommand<applesoft::StandardCommandSTOP>},
    {"feedback", "feedback", MakeCommand<applesoft::StandardCommandFEEDBACK>},
    {"cls", "cls", MakeCommand<applesoft::StandardCommandCLS>},
    {"eighty", "eighty", MakeCommand<applesoft::StandardCommandPR>, {}, TokenType::INTEGER, "3"},
    {"forty", "forty", MakeCommand<applesoft::StandardCommandPR>, {}, TokenType::INTEGER, "0"},
    {"run", "run", MakeCommand<applesoft::StandardCommandRUN>},
    {"edit", "edit", MakeCommand<applesoft::StandardCommandEDIT>},
    {"prompt", "prompt", MakePrompt},
    {"lowgr", "lowgr", MakeCommand<applesoft::StandardCommandGR>},
    {"help", "help", MakeCommand<applesoft::StandardCommandHELP>},
    {"#", "#", MakeCommand<applesoft::StandardCommandREM>},
    {"load", "load", MakeCommand<applesoft::StandardCommandLOAD>},
    {"text", "text", MakeCommand<applesoft::StandardCommandTEXT>},
    {"fp", "applesoft", kDialect, {}, TokenType::VARIABLE, "fp"},
    {"logo", "logo", kDialect, {}, TokenType::VARIABLE, "logo"},
    {"int", "integer", kDialect, {}, TokenType::VARIABLE, "int"},
    {"lang", "lang", kDialect},
    {"splash", "splash", nullptr, "PlusSplash"},
    {"textcolor", "textcolor", nullptr, "PlusFGColor"},
    {"bgcolor", "bgcolor", nullptr, "PlusBGColor"},
    {"spacecolor", "spacecolor", nullptr, "PlusCGColor"},
    {"ls", "ls", nullptr, "PlusDir"},
    {"dir", "dir", nullptr, "PlusDir"},
    {"cd", "cd", nullptr, "PlusCd"},
    {"rm", "rm", nullptr, "PlusDelete"},
    {"del", "rm", nullptr, "PlusDelete"},
    {"mkdir", "mkdir", nullptr, "PlusMkDir"},
    {"cp", "copy", nullptr, "PlusCopy"},
    {"nobreak", "nobreak", nullptr, "PlusNoBreak"},
    {"norestore", "norestore", nullptr, "PlusNoRestore"},
    {"set", "set", MakeCommand<applesoft::StandardCommandIMPLIEDASSIGN>},
    {"motd", "motd", nullptr, "PlusDisplayMOTD"},
};

// The word, the type, the name of its parameter-count messages and its limits.
constexpr dialect::FunctionRow kFunctions[] = {
    {"abs(", MakeFunction<applesoft::StandardFunctionABS>, "ABS"},
    {"fix(", MakeFunction<applesoft::StandardFunctionINT>, "INT"},
    {"rnd(", MakeFunction<applesoft::StandardFunctionASRND>, "RND"},
    {"sqr(", MakeFunction<applesoft::StandardFunctionSQR>, "SQR"},
    {"log(", MakeFunction<applesoft::StandardFunctionLOG>, "LOG"},
    {"exp(", MakeFunction<applesoft::StandardFunctionEXP>, "EXP"},
    {"int(", MakeFunction<applesoft::StandardFunctionINT>, "INT"},
    {"sin(", MakeFunction<applesoft::StandardFunctionSIN>, "SIN"},
    {"cos(", MakeFunction<applesoft::StandardFunctionCOS>, "COS"},
    {"tan(", MakeFunction<applesoft::StandardFunctionTAN>, "TAN"},
    {"atn(", MakeFunction<applesoft::StandardFunctionATAN>, "ATAN"},
    {"sgn(", MakeFunction<applesoft::StandardFunctionSGN>, "SGN"},
    {"ordinal(", MakeFunction<applesoft::StandardFunctionASC>, "ASC"},
    {"char(", MakeFunction<applesoft::StandardFunctionCHRDollar>, "CHR$"},
    {"left(", MakeFunction<applesoft::StandardFunctionLEFTDollar>, "LEFT$", 2, 2},
    {"right(", MakeFunction<applesoft::StandardFunctionRIGHTDollar>, "RIGHT$", 2, 2},
    {"substr(", MakeFunction<applesoft::StandardFunctionMIDDollar>, "MID$", 2, 3},
    {"length(", MakeFunction<applesoft::StandardFunctionLEN>, "LEN"},
    {"string(", MakeFunction<applesoft::StandardFunctionSTRDollar>, "STR$"},
    {"value(", MakeFunction<applesoft::StandardFunctionVAL>, "VAL"},
    {"tab(", MakeFunction<applesoft::StandardFunctionTAB>, "TAB"},
    {"spc(", MakeFunction<applesoft::StandardFunctionSPC>, "SPC"},
    {"pos(", MakeFunction<applesoft::StandardFunctionPOS>, "POS"},
    {"peek(", MakeFunction<applesoft::StandardFunctionPEEK>, "PEEK"},
    {"scrn(", MakeFunction<applesoft::StandardFunctionSCRN>, "SCRN", 2, 2},
    {"pdl(", MakeFunction<applesoft::StandardFunctionPDL>, "PDL"},
    {"fre(", MakeFunction<applesoft::StandardFunctionABS>, "ABS"},
};

}  // namespace

// The span views a constant array that lives as long as the program, so callers may keep it. The
// order of the rows is the order of registration, so moving a row changes that too. Several words
// can share one target: "ls" and "dir" both use PlusDir, "rm" and "del" both use PlusDelete, and
// "display" and "?" both wrap PRINT.
std::span<const CommandRow> CommandTable() { return kCommands; }
// The words include their opening parenthesis, which keeps the function "int(" apart from the
// command "int". The message name follows the wrapped class and not the shell's word, so
// "ordinal(" reports as ASC and "fix(" as INT. The two numbers are the least and greatest
// parameter count: "substr(" takes 2 or 3, "left(" exactly 2. Rows without them use the defaults
// of FunctionRow.
std::span<const dialect::FunctionRow> FunctionTable() { return kFunctions; }

// The comparison is exact, so the caller must pass the name in lower case: "ls" gives true, "LS"
// false. It goes by the command's word and not by the name Syntax reports: "cp" is found, but
// "copy" is not.
bool TakesFileWords(std::string_view lowerName) {
  // Each word here is also a row of kCommands with an extension key, but nothing ties the two
  // lists together: a new word for a file command must be added to both. Words such as "load",
  // "run" and "cat" are not listed and give false.
  static constexpr std::string_view kFileWords[] = {"ls", "dir", "cd", "rm", "del", "mkdir", "cp"};
  for (std::string_view w : kFileWords)
    if (w == lowerName) return true;
  return false;
}

}  // namespace kestrodyn::shell
