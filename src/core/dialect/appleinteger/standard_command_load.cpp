// LOAD of Integer BASIC and the placing of the program image that LOAD and the thaw share.
#include "core/dialect/appleinteger/standard_command_load.h"

#include <vector>

#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/dialect/appleinteger/program_image.h"
#include "core/dialect/applesoft/standard_command_load.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::appleinteger {

namespace {

const Error kLoadNeedsName("LOAD needs a \"filename\"");
const Error kLoadMemFull("MEM FULL ERR");

// The page a LOAD at the prompt clears.
constexpr int64_t kPage3 = 0x300, kPage3End = 0x400;

const applesoft::LoadRules& Rules() {
  static const applesoft::LoadRules rules{
      .kinds = {{"z", "shell"}, {"a", "fp"}, {"i", "int"}, {"bat", "shell"}, {"apl", "fp"}, {"int", "int"}},
      .takeGivenExtension = false,
  };
  return rules;
}

// A program loaded into this language, by whichever LOAD, gets its image below $9600; a load by a running program
// (CHAIN) keeps the variables that still fit.
[[maybe_unused]] const bool registered = [] {
  applesoft::RegisterLoadedProgramWriter(
      "INTEGER", [](interfaces::Interpretable& ent, bool wasRunning) { return fixMemoryPtrs(ent, wasRunning); });
  return true;
}();

// The number of leading records of the image whose words, with the word under them, stay above `floor`.
std::size_t FittingRecords(const std::vector<uint64_t>& image, int64_t floor) {
  std::size_t records = 0;
  for (std::size_t p = 0; p + 1 < image.size();) {
    const auto next = static_cast<std::size_t>(image[p + 1]);
    if (next <= p || next > image.size() || kProgramTop - static_cast<int64_t>(next) - 1 < floor) break;
    ++records;
    p = next;
  }
  return records;
}

}  // namespace

std::pair<int64_t, Error> StandardCommandLOAD::Execute(const std::shared_ptr<interfaces::Producable>& env,
                                                       interfaces::Interpretable& caller,
                                                       const types::TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) {
  Result<std::string> name = applesoft::ProgramFileName(caller, tokens, kLoadNeedsName);
  if (!name.Ok()) return {0, name.Err()};
  const bool running = caller.IsRunning();
  Error err = applesoft::LoadProgramFile(env, caller, *name, std::move(scope), LPC, Rules());
  if (!err && !running)
    for (int64_t a = kPage3; a < kPage3End; ++a) caller.SetMemory(a, 0);
  return {0, err};
}

Error fixMemoryPtrs(interfaces::Interpretable& ent, bool keepVariables) {
  auto dialect = ent.GetDialect();
  if (!dialect) return {};
  types::Algorithm code = ent.GetCode();
  std::vector<uint64_t> image = dialect->GetMemoryRepresentation(code);
  Error err;
  const bool walks = keepVariables && VariablesWalk(ent, kProgramTop);
  const int64_t floor = walks ? static_cast<int64_t>(ent.GetMemory(kVARTOP) + 256 * ent.GetMemory(kVARTOP + 1))
                              : kVariableStart;
  if (const std::size_t fit = FittingRecords(image, floor); fit < static_cast<std::size_t>(code.Size())) {
    std::vector<int64_t> dropped;
    std::size_t kept = 0;
    for (const auto& [number, line] : *code.C)
      if (kept < fit) {
        ++kept;
      } else {
        dropped.push_back(number);
      }
    for (const int64_t number : dropped) code.Remove(number);
    ent.SetCode(code);
    image = dialect->GetMemoryRepresentation(ent.GetCode());
    err = kLoadMemFull;
  }
  WriteProgramImage(ent, image);
  if (walks && VariablesWalk(ent, kProgramTop - static_cast<int64_t>(image.size()))) {
    KeepVariables(ent);
  } else {
    dialect->InitVarmap(ent, ent.GetLocal());
  }
  return err;
}

void fixMemoryPtrs(interfaces::Interpretable& ent) { (void)fixMemoryPtrs(ent, false); }

}  // namespace kestrodyn::appleinteger
