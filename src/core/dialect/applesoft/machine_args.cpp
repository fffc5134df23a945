// Arguments of the machine-access statements and functions.
#include "core/dialect/applesoft/machine_args.h"

#include <string>

#include "core/dialect/applesoft/function_values.h"
#include "core/dialect/applesoft/program_image.h"
#include "core/dialect/applesoft/text_screen_args.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

namespace {
// One more than the highest 6502 address, so it serves both as the exclusive limit and as the
// amount added to a negative address.
constexpr int64_t kSpace = 65536;
}

Result<int64_t> MachineAddress(int64_t value) {
  // Both limits are themselves refused: -65535 becomes 1, while -65536 is an error and not cell 0.
  if (value <= -kSpace || value >= kSpace) return Error(kIllegalQuantity);
  return value < 0 ? value + kSpace : value;
}

Result<int64_t> AddressArgument(interfaces::Interpretable& caller, const types::TokenList& tokens) {
  auto value = WholeArgument(caller, tokens, true);
  if (!value) return value.Err();
  return MachineAddress(*value);
}

std::pair<std::vector<std::optional<int64_t>>, Error> NumberArguments(interfaces::Interpretable& caller,
                                                                      const types::TokenList& tokens) {
  std::vector<std::optional<int64_t>> values;
  for (const types::TokenList& part :
       caller.SplitOnTokenWithBrackets(tokens, *types::NewToken(types::TokenType::SEPARATOR, ","))) {
    if (part.Size() == 0) {
      // An empty part keeps its place, so the values after it stay at their own positions: 1,,3
      // gives {1, nullopt, 3}.
      values.emplace_back();
      continue;
    }
    auto [v, err] = caller.GetDialect()->ParseTokensForResult(caller, part);
    // The first failing part ends the evaluation; the values gathered before it go back with the
    // error.
    if (err) return {values, err};
    if (v && (v->Type == types::TokenType::INTEGER || v->Type == types::TokenType::NUMBER))
      values.emplace_back(v->AsInteger());
    else
      values.emplace_back();
  }
  return {values, {}};
}

int64_t ReadVector(interfaces::Interpretable& caller, int64_t cell) {
  // The masks drop whatever a cell holds above its low byte: 0x01 followed by 0x08 reads as
  // 0x0801, which is 2049.
  return static_cast<int64_t>((caller.GetMemory(cell) & 0xFF) | (caller.GetMemory(cell + 1) & 0xFF) << 8);
}

bool InIntegerDialect(interfaces::Interpretable& caller) {
  return caller.GetDialect()->GetTitle().find("INTEGER") != std::string::npos;
}

int64_t ProgramEnd(interfaces::Interpretable& caller) {
  // Here one cell holds the whole 16-bit address, unlike the byte pairs ReadVector joins.
  return static_cast<int64_t>(caller.GetMemory(ProgramStart(caller)) & 0xFFFF);
}

}  // namespace kestrodyn::applesoft
