// Logo's primitive rows for one area: Printing, words and lists, predicates, characters and arithmetic.
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/dialect/logo/primitive_rows.h"
#include "core/dialect/logo/standard_command_print.h"
#include "core/dialect/logo/standard_command_show.h"
#include "core/dialect/logo/standard_function_ascii.h"
#include "core/dialect/logo/standard_function_butfirst.h"
#include "core/dialect/logo/standard_function_butlast.h"
#include "core/dialect/logo/standard_function_char.h"
#include "core/dialect/logo/standard_function_count.h"
#include "core/dialect/logo/standard_function_difference.h"
#include "core/dialect/logo/standard_function_emptyp.h"
#include "core/dialect/logo/standard_function_equalp.h"
#include "core/dialect/logo/standard_function_first.h"
#include "core/dialect/logo/standard_function_fput.h"
#include "core/dialect/logo/standard_function_intquotient.h"
#include "core/dialect/logo/standard_function_item.h"
#include "core/dialect/logo/standard_function_last.h"
#include "core/dialect/logo/standard_function_list.h"
#include "core/dialect/logo/standard_function_listp.h"
#include "core/dialect/logo/standard_function_lowercase.h"
#include "core/dialect/logo/standard_function_lput.h"
#include "core/dialect/logo/standard_function_member.h"
#include "core/dialect/logo/standard_function_numberp.h"
#include "core/dialect/logo/standard_function_product.h"
#include "core/dialect/logo/standard_function_quotient.h"
#include "core/dialect/logo/standard_function_remainder.h"
#include "core/dialect/logo/standard_function_round.h"
#include "core/dialect/logo/standard_function_sentence.h"
#include "core/dialect/logo/standard_function_sum.h"
#include "core/dialect/logo/standard_function_uppercase.h"
#include "core/dialect/logo/standard_function_word.h"
#include "core/dialect/logo/standard_function_wordp.h"

namespace kestrodyn::logo {

namespace {

using dialect::FunctionRow;
using dialect::MakeCommand;
using dialect::MakeFunction;
using dialect::StatementRow;

// Lists the words for printing, for taking words and lists apart and joining them, for tests and
// for arithmetic, each with the factory that makes its object. Commands and reporters sit in
// separate tables, which callers see only as spans from the two functions at the end. Command rows
// hold just a word and a factory; reporter rows also carry a message name and input limits, and
// the reporter template fills them so that each fits on one line. TYPE has no class of its own: it
// is a PRINT object with one flag set, which is why it needs a factory written by hand.
std::shared_ptr<dialect::Command> makeTYPE() {
  auto c = std::make_shared<StandardCommandPRINT>();
  // Set on an object made for this call alone, so the PRINT objects built for print and pr are not
  // touched by it.
  c->NoNL = true;
  return c;
}

// These four words each stand in kInputs of statement_split.cpp with one value. A word added here
// without a row there counts as asking for none, so an extension command written as its input
// would be cut off as a separate statement.
const StatementRow kValueCommands[] = {
    {.key = "print", .make = MakeCommand<StandardCommandPRINT>},
    {.key = "pr", .make = MakeCommand<StandardCommandPRINT>},
    {.key = "type", .make = makeTYPE},
    {.key = "show", .make = MakeCommand<StandardCommandSHOW>},
};

// A reporter's row: its word, its type, the Name its messages use and its input limits.
template <class T>
constexpr FunctionRow reporter(std::string_view key, std::string_view name, int64_t min, int64_t max) {
  // MakeFunction is named here and not called, so building the table creates no reporter. Both
  // texts are views that own nothing, and the rows below pass string literals, which last as long
  // as the program. The limits are inclusive: fput has 2 and 2, so exactly two inputs, while list
  // has 1 and 10. The statement walk does not read them; it counts from the size of
  // FunctionParams, so a change of inputs has to be made in both places.
  return {.key = key, .make = MakeFunction<T>, .name = name, .minParams = min, .maxParams = max};
}

// Aliases are objects of their own under the same Name, so "bf" reports as BUTFIRST.
const FunctionRow kValueFunctions[] = {
    reporter<StandardFunctionFIRST>("first", "FIRST", 1, 1),
    reporter<StandardFunctionLAST>("last", "LAST", 1, 1),
    reporter<StandardFunctionBUTFIRST>("butfirst", "BUTFIRST", 1, 1),
    reporter<StandardFunctionBUTFIRST>("bf", "BUTFIRST", 1, 1),
    reporter<StandardFunctionBUTLAST>("butlast", "BUTLAST", 1, 1),
    reporter<StandardFunctionBUTLAST>("bl", "BUTLAST", 1, 1),
    reporter<StandardFunctionFPUT>("fput", "FPUT", 2, 2),
    reporter<StandardFunctionLPUT>("lput", "LPUT", 2, 2),
    reporter<StandardFunctionLIST>("list", "LIST", 1, 10),
    reporter<StandardFunctionSENTENCE>("sentence", "SENTENCE", 1, 10),
    reporter<StandardFunctionSENTENCE>("se", "SENTENCE", 1, 10),
    reporter<StandardFunctionWORD>("word", "WORD", 1, 10),
    reporter<StandardFunctionITEM>("item", "ITEM", 2, 2),
    reporter<StandardFunctionMEMBER>("member", "MEMBER", 2, 2),
    reporter<StandardFunctionCOUNT>("count", "COUNT", 1, 1),
    reporter<StandardFunctionUPPERCASE>("uppercase", "UPPERCASE", 1, 1),
    reporter<StandardFunctionLOWERCASE>("lowercase", "LOWERCASE", 1, 1),
    reporter<StandardFunctionCHAR>("char", "CHAR", 1, 1),
    reporter<StandardFunctionASCII>("ascii", "ASCII", 1, 1),
    reporter<StandardFunctionEMPTYP>("emptyp", "EMPTYP", 1, 1),
    reporter<StandardFunctionEQUALP>("equalp", "EQUALP", 2, 2),
    reporter<StandardFunctionLISTP>("listp", "LISTP", 1, 1),
    reporter<StandardFunctionWORDP>("wordp", "WORDP", 1, 1),
    reporter<StandardFunctionNUMBERP>("numberp", "NUMBERP", 1, 1),
    reporter<StandardFunctionSUM>("sum", "SUM", 2, 2),
    reporter<StandardFunctionDIFFERENCE>("difference", "DIFFERENCE", 2, 2),
    reporter<StandardFunctionPRODUCT>("product", "PRODUCT", 2, 2),
    reporter<StandardFunctionQUOTIENT>("quotient", "QUOTIENT", 2, 2),
    reporter<StandardFunctionINTQUOTIENT>("intquotient", "INTQUOTIENT", 2, 2),
    reporter<StandardFunctionREMAINDER>("remainder", "REMAINDER", 2, 2),
    reporter<StandardFunctionROUND>("round", "ROUND", 1, 1),
};

}  // namespace

// A view of the static array, valid for as long as the program runs; its length follows the rows.
std::span<const StatementRow> ValueCommandRows() { return kValueCommands; }
// Keeps the order of the table, with an alias such as bf next to the word it stands for.
std::span<const FunctionRow> ValueFunctionRows() { return kValueFunctions; }

}  // namespace kestrodyn::logo
