// The shell's vocabulary: 36 command words and 27 functions, registered in
// this order by Init; its extension commands come from the plus key table.
#include <array>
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
#include "core/dialect/plus/registry.h"
#include "core/dialect/shell/dialect_shell.h"
#include "core/dialect/shell/standard_command_dialect.h"

namespace kestrodyn::shell {

namespace {

using types::TokenType;
constexpr Wrap C = Wrap::Command;
constexpr Wrap P = Wrap::Plus;

constexpr std::array<CommandRow, 36> kCommands{{
    {"cat", C, "StandardCommandCAT", "cat"},
    {"display", C, "StandardCommandPRINT", "display"},
    {"?", C, "StandardCommandPRINT", "?"},
    {"exit", C, "StandardCommandRETURN", "exit"},
    {"halt", C, "StandardCommandSTOP", "halt"},
    {"feedback", C, "StandardCommandFEEDBACK", "feedback"},
    {"cls", C, "StandardCommandCLS", "cls"},
    {"eighty", C, "StandardCommandPR", "eighty", TokenType::INTEGER, "3"},
    {"forty", C, "StandardCommandPR", "forty", TokenType::INTEGER, "0"},
    {"run", C, "StandardCommandRUN", "run"},
    {"edit", C, "StandardCommandEDIT", "edit"},
    {"prompt", C, "StandardCommandINPUT", "prompt"},
    {"lowgr", C, "StandardCommandGR", "lowgr"},
    {"help", C, "StandardCommandHELP", "help"},
    {"#", C, "StandardCommandREM", "#"},
    {"load", C, "StandardCommandLOAD", "load"},
    {"text", C, "StandardCommandTEXT", "text"},
    {"fp", C, "StandardCommandDIALECT", "applesoft", TokenType::VARIABLE, "fp"},
    {"logo", C, "StandardCommandDIALECT", "logo", TokenType::VARIABLE, "logo"},
    {"int", C, "StandardCommandDIALECT", "integer", TokenType::VARIABLE, "int"},
    {"lang", C, "StandardCommandDIALECT", "lang"},
    {"splash", P, "PlusSplash", "splash"},
    {"textcolor", P, "PlusFGColor", "textcolor"},
    {"bgcolor", P, "PlusBGColor", "bgcolor"},
    {"spacecolor", P, "PlusCGColor", "spacecolor"},
    {"ls", P, "PlusDir", "ls"},
    {"dir", P, "PlusDir", "dir"},
    {"cd", P, "PlusCd", "cd"},
    {"rm", P, "PlusDelete", "rm"},
    {"del", P, "PlusDelete", "rm"},
    {"mkdir", P, "PlusMkDir", "mkdir"},
    {"cp", P, "PlusCopy", "copy"},
    {"nobreak", P, "PlusNoBreak", "nobreak"},
    {"norestore", P, "PlusNoRestore", "norestore"},
    {"set", C, "StandardCommandIMPLIEDASSIGN", "set"},
    {"motd", P, "PlusDisplayMOTD", "motd"},
}};

constexpr std::array<FunctionRow, 27> kFunctions{{
    {"abs(", "StandardFunctionABS", "ABS"},
    {"fix(", "StandardFunctionINT", "INT"},
    {"rnd(", "StandardFunctionASRND", "RND"},
    {"sqr(", "StandardFunctionSQR", "SQR"},
    {"log(", "StandardFunctionLOG", "LOG"},
    {"exp(", "StandardFunctionEXP", "EXP"},
    {"int(", "StandardFunctionINT", "INT"},
    {"sin(", "StandardFunctionSIN", "SIN"},
    {"cos(", "StandardFunctionCOS", "COS"},
    {"tan(", "StandardFunctionTAN", "TAN"},
    {"atn(", "StandardFunctionATAN", "ATAN"},
    {"sgn(", "StandardFunctionSGN", "SGN"},
    {"ordinal(", "StandardFunctionASC", "ASC"},
    {"char(", "StandardFunctionCHRDollar", "CHR$"},
    {"left(", "StandardFunctionLEFTDollar", "LEFT$", 2, 2},
    {"right(", "StandardFunctionRIGHTDollar", "RIGHT$", 2, 2},
    {"substr(", "StandardFunctionMIDDollar", "MID$", 2, 3},
    {"length(", "StandardFunctionLEN", "LEN"},
    {"string(", "StandardFunctionSTRDollar", "STR$"},
    {"value(", "StandardFunctionVAL", "VAL"},
    {"tab(", "StandardFunctionTAB", "TAB"},
    {"spc(", "StandardFunctionSPC", "SPC"},
    {"pos(", "StandardFunctionPOS", "POS"},
    {"peek(", "StandardFunctionPEEK", "PEEK"},
    {"scrn(", "StandardFunctionSCRN", "SCRN", 2, 2},
    {"pdl(", "StandardFunctionPDL", "PDL"},
    {"fre(", "StandardFunctionABS", "ABS"},
}};


}  // namespace

std::span<const CommandRow> CommandTable() { return kCommands; }
std::span<const FunctionRow> FunctionTable() { return kFunctions; }

bool TakesFileWords(std::string_view lowerName) {
  static constexpr std::string_view kFileWords[] = {"ls", "dir", "cd", "rm", "del", "mkdir", "cp"};
  for (std::string_view w : kFileWords)
    if (w == lowerName) return true;
  return false;
}

// The Applesoft statements and functions and the extension commands join
// here as their modules land.
ShellMakers DefaultMakers() {
  ShellMakers m;
  m.Commands["StandardCommandDIALECT"] = [] { return std::make_shared<StandardCommandDIALECT>(); };
  m.Commands["StandardCommandPRINT"] = [] { return std::make_shared<applesoft::StandardCommandPRINT>(); };
  m.Commands["StandardCommandIMPLIEDASSIGN"] = [] {
    return std::make_shared<applesoft::StandardCommandIMPLIEDASSIGN>();
  };
  m.Commands["StandardCommandCLS"] = [] { return std::make_shared<applesoft::StandardCommandCLS>(); };
  m.Commands["StandardCommandPR"] = [] { return std::make_shared<applesoft::StandardCommandPR>(); };
  m.Commands["StandardCommandTEXT"] = [] { return std::make_shared<applesoft::StandardCommandTEXT>(); };
  m.Commands["StandardCommandGR"] = [] { return std::make_shared<applesoft::StandardCommandGR>(); };
  // The shell's "exit" returns from a call, and with none open it does nothing.
  m.Commands["StandardCommandRETURN"] = [] {
    auto r = std::make_shared<applesoft::StandardCommandRETURN>();
    r->SilentWithoutCall = true;
    return r;
  };
  m.Commands["StandardCommandFEEDBACK"] = [] { return std::make_shared<applesoft::StandardCommandFEEDBACK>(); };
  m.Commands["StandardCommandSTOP"] = [] { return std::make_shared<applesoft::StandardCommandSTOP>(); };
  m.Commands["StandardCommandRUN"] = [] { return std::make_shared<applesoft::StandardCommandRUN>(); };
  // The shell has no implied assignment: "prompt" stores what is typed as "set" would.
  m.Commands["StandardCommandINPUT"] = [] {
    auto input = std::make_shared<applesoft::StandardCommandINPUT>();
    input->Assign = std::make_shared<applesoft::StandardCommandIMPLIEDASSIGN>();
    return input;
  };
  m.Commands["StandardCommandREM"] = [] { return std::make_shared<applesoft::StandardCommandREM>(); };
  m.Commands["StandardCommandLOAD"] = [] { return std::make_shared<applesoft::StandardCommandLOAD>(); };
  m.Commands["StandardCommandCAT"] = [] { return std::make_shared<applesoft::StandardCommandCAT>(); };
  m.Commands["StandardCommandEDIT"] = [] { return std::make_shared<applesoft::StandardCommandEDIT>(); };
  m.Commands["StandardCommandHELP"] = [] { return std::make_shared<applesoft::StandardCommandHELP>(); };
  m.Functions["StandardFunctionTAB"] = [] { return std::make_shared<applesoft::StandardFunctionTAB>(); };
  m.Functions["StandardFunctionSPC"] = [] { return std::make_shared<applesoft::StandardFunctionSPC>(); };
  m.Functions["StandardFunctionABS"] = [] { return std::make_shared<applesoft::StandardFunctionABS>(); };
  m.Functions["StandardFunctionINT"] = [] { return std::make_shared<applesoft::StandardFunctionINT>(); };
  m.Functions["StandardFunctionASRND"] = [] { return std::make_shared<applesoft::StandardFunctionASRND>(); };
  m.Functions["StandardFunctionSQR"] = [] { return std::make_shared<applesoft::StandardFunctionSQR>(); };
  m.Functions["StandardFunctionLOG"] = [] { return std::make_shared<applesoft::StandardFunctionLOG>(); };
  m.Functions["StandardFunctionEXP"] = [] { return std::make_shared<applesoft::StandardFunctionEXP>(); };
  m.Functions["StandardFunctionSIN"] = [] { return std::make_shared<applesoft::StandardFunctionSIN>(); };
  m.Functions["StandardFunctionCOS"] = [] { return std::make_shared<applesoft::StandardFunctionCOS>(); };
  m.Functions["StandardFunctionTAN"] = [] { return std::make_shared<applesoft::StandardFunctionTAN>(); };
  m.Functions["StandardFunctionATAN"] = [] { return std::make_shared<applesoft::StandardFunctionATAN>(); };
  m.Functions["StandardFunctionSGN"] = [] { return std::make_shared<applesoft::StandardFunctionSGN>(); };
  m.Functions["StandardFunctionASC"] = [] { return std::make_shared<applesoft::StandardFunctionASC>(); };
  m.Functions["StandardFunctionCHRDollar"] = [] { return std::make_shared<applesoft::StandardFunctionCHRDollar>(); };
  m.Functions["StandardFunctionLEFTDollar"] = [] { return std::make_shared<applesoft::StandardFunctionLEFTDollar>(); };
  m.Functions["StandardFunctionRIGHTDollar"] = [] {
    return std::make_shared<applesoft::StandardFunctionRIGHTDollar>();
  };
  m.Functions["StandardFunctionMIDDollar"] = [] { return std::make_shared<applesoft::StandardFunctionMIDDollar>(); };
  m.Functions["StandardFunctionLEN"] = [] { return std::make_shared<applesoft::StandardFunctionLEN>(); };
  m.Functions["StandardFunctionSTRDollar"] = [] { return std::make_shared<applesoft::StandardFunctionSTRDollar>(); };
  m.Functions["StandardFunctionVAL"] = [] { return std::make_shared<applesoft::StandardFunctionVAL>(); };
  m.Functions["StandardFunctionPOS"] = [] { return std::make_shared<applesoft::StandardFunctionPOS>(); };
  m.Functions["StandardFunctionPEEK"] = [] { return std::make_shared<applesoft::StandardFunctionPEEK>(); };
  m.Functions["StandardFunctionSCRN"] = [] { return std::make_shared<applesoft::StandardFunctionSCRN>(); };
  m.Functions["StandardFunctionPDL"] = [] { return std::make_shared<applesoft::StandardFunctionPDL>(); };
  for (const plus::Row& row : plus::Rows()) m.Functions.emplace(std::string(row.Type), row.Make);
  return m;
}

}  // namespace kestrodyn::shell
