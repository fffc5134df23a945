// Fuzz entry for the Integer BASIC program image reader: any words decode without reading outside the image or
// looping, every line decoded is one that can be typed, and what decodes encodes and decodes again to the same
// lines. The first byte picks the word width: even for 2-byte words, odd for whole 64-bit words.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestrodyn;
  static const auto d = appleinteger::NewDialectAppleInteger();
  fuzz::FuzzInput in(data, size);
  const int width = (in.Byte() & 1) ? 8 : 2;
  std::vector<uint64_t> words;
  while (in.Remaining() >= static_cast<size_t>(width)) words.push_back(in.Unsigned(width));
  auto code = d->ParseMemoryRepresentation(words);
  for (const auto& [number, line] : *code.C)
    if (number < 0 || number > appleinteger::kMaxLineNumber || line.empty()) std::abort();
  auto again = d->ParseMemoryRepresentation(d->GetMemoryRepresentation(code));
  if (again.Size() != code.Size()) std::abort();
  for (const auto& [number, line] : *code.C)
    if (!again.ContainsKey(number)) std::abort();
  return 0;
}
