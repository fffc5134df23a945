// The assembler on any source text a user may type or load: one pass and the
// full run of passes, for either instruction set.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/console.h"
#include "fuzz_input.h"
#include "mos6502/asm/asm6502.h"

using namespace kestrodyn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in(data, size);
  const uint8_t choice = in.Byte();
  const std::string source = in.RestText();
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t nl; (nl = source.find('\n', from)) != std::string::npos; from = nl + 1)
    lines.push_back(source.substr(from, nl - from));
  lines.push_back(source.substr(from));

  ConsoleCapture quiet;
  static const auto nmos = kasm::NewAsm6502();
  static const auto cmos = kasm::NewAsm65C02();
  kasm::Asm6502* a = (choice & 1) ? cmos.get() : nmos.get();
  a->Symbols.clear();
  const int64_t pc = (choice & 2) ? 0x0300 : 0x4000;
  (void)a->Assemble(lines, pc);
  const kasm::PassResult all = a->AssembleMultipass(lines, pc);
  if (all.err) KD_FUZZ_CHECK(all.line >= 0 && static_cast<size_t>(all.line) < lines.size());
  (void)a->Resolve(lines.front());
  return 0;
}
