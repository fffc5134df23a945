// Lines of program text files through LOAD's reader: any bytes give valid UTF-8, and SAVE's form of that text is
// ASCII that reads back to the same text.

#include <cstdint>
#include <string>

#include "core/dialect/applesoft/program_text.h"
#include "fuzz_input.h"
#include "utils/utf8.h"

using namespace kestrodyn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in(data, size);
  const std::string bytes = in.RestText();
  const std::string text = applesoft::UnescapeProgramLine(bytes);
  KD_FUZZ_CHECK(utils::EncodeUTF8(utils::DecodeUTF8(text)) == text);
  const std::string file = applesoft::EscapeProgramLine(text);
  for (const char c : file) KD_FUZZ_CHECK(static_cast<uint8_t>(c) < 128 && c != '\r' && c != '\n');
  KD_FUZZ_CHECK(applesoft::UnescapeProgramLine(file) == text);
  return 0;
}
