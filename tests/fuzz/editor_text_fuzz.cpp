// Any text through the editor's line splitting, its stored-line codec and its text out: every line decodes to as
// many colours as characters, what the encoder can say decodes back the same, and text without the characters
// that split lines comes back as the same lines.

#include <cstdint>
#include <string>

#include "core/editor/core_edit.h"
#include "fuzz_input.h"

using namespace kestrodyn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in(data, size);
  editor::CoreEdit e;
  e.FGColor = in.Byte() & 15;
  e.BGColor = in.Byte() & 15;
  const std::string text = in.RestText();
  e.SetText(text);
  KD_FUZZ_CHECK(!e.Content.empty());

  bool plain = !e.Content.back().Runes.empty();
  for (size_t i = 0; i < e.Content.size(); i++) {
    const auto& line = e.Content[i];
    editor::HRec h = e.ProcessHighlight(static_cast<int64_t>(i), line);
    KD_FUZZ_CHECK(h.Data.Runes.size() == h.Colour.Runes.size());
    // The encoder writes foreground, background, shade and inverse; a raw colour may hold more.
    for (char32_t& v : h.Colour.Runes) v &= 0x700FF | editor::kColourInverse;
    editor::CoreEdit plainColours;
    const editor::HRec back = plainColours.ProcessHighlight(0, plainColours.Recombine(0, h));
    KD_FUZZ_CHECK(back.Data == h.Data && back.Colour == h.Colour);
    for (char32_t c : line.Runes) plain = plain && c != 10 && c != 13;
    plain = plain && (line.Runes.empty() || line.Runes.back() != editor::kCodeRawColour);
  }
  const std::string out = e.GetText();
  editor::CoreEdit again;
  again.SetText(out);
  if (plain) {
    auto want = e.Content;
    while (want.size() > 1 && want.front().Runes.empty()) want.erase(want.begin());
    KD_FUZZ_CHECK(again.Content == want);
    KD_FUZZ_CHECK(again.GetText() == out);
  }
  return 0;
}
