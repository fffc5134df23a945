// Fuzz entry for program images: any words decode without reading outside
// the image, and what decodes encodes and decodes again to the same line
// numbers (the text of a line may be cut differently the second time).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "core/dialect/dialect.h"

namespace {

kestrodyn::dialect::Dialect& FuzzDialect() {
  static kestrodyn::dialect::Dialect* d = [] {
    auto* dia = new kestrodyn::dialect::Dialect();
    for (const char* k : {"print", "goto", "rem", "data", "end"}) dia->AddCommand(k, nullptr);
    dia->AddFunction("abs(", nullptr);
    dia->VarSuffixes.assign(1, '$');
    dia->GenerateNumericTokens();
    return dia;
  }();
  return *d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& d = FuzzDialect();
  std::vector<uint64_t> words(size / 8);
  if (!words.empty()) std::memcpy(words.data(), data, words.size() * 8);
  auto code = d.ParseMemoryRepresentation(words);
  const auto image = d.GetMemoryRepresentation(code);
  auto again = d.ParseMemoryRepresentation(image);
  if (again.Size() != code.Size()) std::abort();
  for (const auto& [number, line] : *code.C) {
    if (!again.ContainsKey(number)) std::abort();
  }
  // The same bytes as a typed line.
  kestrodyn::runestring::RuneString line;
  for (size_t i = 0; i < size && i < 4096; ++i) line.Runes.push_back(data[i]);
  d.Tokenize(line);
  return 0;
}
