// Fuzz entry for the Applesoft program image reader: any words decode without reading outside the image or
// looping, and what decodes encodes and decodes again to the same lines. The first byte picks the word width:
// even for the 16-bit cells memory holds, odd for whole 64-bit words.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/keyword_rows.h"
#include "fuzz_input.h"

namespace {

using namespace kestrodyn;

class Statement final : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable&,
                                    const types::TokenList&, std::shared_ptr<types::Algorithm>,
                                    types::CodeRef) override {
    return {0, {}};
  }
  std::string Syntax() override { return ""; }
};

applesoft::DialectApplesoft& FuzzDialect() {
  static applesoft::DialectApplesoft* d = [] {
    using dialect::MakeCommand;
    static const dialect::StatementRow rows[] = {
        {.key = "print", .make = MakeCommand<Statement>}, {.key = "?", .make = MakeCommand<Statement>},
        {.key = "goto", .make = MakeCommand<Statement>},  {.key = "end", .make = MakeCommand<Statement>},
        {.key = "for", .make = MakeCommand<Statement>},   {.key = "to", .make = MakeCommand<Statement>},
        {.key = "hgr", .make = MakeCommand<Statement>},   {.key = "hcolor=", .make = MakeCommand<Statement>},
        {.key = "rem", .make = MakeCommand<Statement>, .flags = dialect::kNoTokens},
        {.key = "data", .make = MakeCommand<Statement>, .flags = dialect::kNoTokens},
    };
    auto* dia = new applesoft::DialectApplesoft();
    dialect::RegisterStatements(*dia, rows);
    return dia;
  }();
  return *d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& d = FuzzDialect();
  kestrodyn::fuzz::FuzzInput in(data, size);
  const int width = (in.Byte() & 1) ? 8 : 2;
  std::vector<uint64_t> words;
  while (in.Remaining() >= static_cast<size_t>(width)) words.push_back(in.Unsigned(width));
  auto code = d.ParseMemoryRepresentation(words);
  for (const auto& [number, line] : *code.C) {
    if (number < 0 || number > applesoft::kMaxLineNumber || line.empty()) std::abort();
  }
  const auto image = d.GetMemoryRepresentation(code);
  auto again = d.ParseMemoryRepresentation(image);
  if (again.Size() != code.Size()) std::abort();
  for (const auto& [number, line] : *code.C) {
    if (!again.ContainsKey(number)) std::abort();
  }
  // The same bytes as a typed line.
  runestring::RuneString line;
  for (size_t i = 0; i < size && i < 4096; ++i) line.Runes.push_back(data[i]);
  d.Tokenize(line);
  return 0;
}
