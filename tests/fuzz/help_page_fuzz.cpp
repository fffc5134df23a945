// Any help page through the browser's mark-up decoder and its link search: every link lies within the line it was
// found in, and the next and previous links found from any position are links of the page.

#include <cstdint>
#include <memory>
#include <string>

#include "core/editor/core_edit.h"
#include "core/hardware/control/help_controller.h"
#include "fuzz_input.h"

using namespace kestrodyn;

// Takes the window height, mouse position and search arguments from the front of the input and the
// page text from what is left. Every line is decoded before the first search, because the
// searches' results are judged against the links gathered in help.links.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in(data, size);
  control::HelpController help("Help", "page", "/boot/help");
  help.edit = std::make_unique<editor::CoreEdit>();
  help.edit->Height = 1 + in.Byte() % 60;
  help.edit->CursorScrollWindow = true;
  help.mouseLine = in.Signed(2);
  help.mouseCol = in.Signed(2);
  const int searches = in.Byte() % 16;
  std::vector<int64_t> args;
  for (int i = 0; i < 4 * searches; i++) args.push_back(in.Signed(2));
  help.edit->SetText(in.RestText());
  const auto lines = static_cast<int64_t>(help.edit->Content.size());
  for (int64_t n = 0; n < lines; n++) {
    const editor::HRec h = help.ProcessHighlight(n, help.edit->Content[static_cast<size_t>(n)]);
    KD_FUZZ_CHECK(h.Data.Runes.size() == h.Colour.Runes.size());
    for (const control::HelpItem& l : help.links[n]) {
      // X1 is the link's last column, inclusive, so an empty link such as X0 5, X1 4 passes.
      KD_FUZZ_CHECK(l.Line == n && l.X0 >= 0 && l.X0 <= l.X1 + 1);
      KD_FUZZ_CHECK(l.X1 < static_cast<int64_t>(h.Data.Runes.size()));
    }
  }
  auto isLink = [&](const control::HelpItem& l) {
    // Must come before the lookup below, which indexes by this line number.
    if (l.Line < 0 || l.Line >= lines) return false;
    for (const control::HelpItem& k : help.links[l.Line])
      if (k.X0 == l.X0 && k.X1 == l.X1 && k.Target == l.Target) return true;
    return false;
  };
  for (int i = 0; i < searches; i++) {
    const int64_t* a = &args[static_cast<size_t>(4 * i)];
    // Folds any signed value into 0 to lines, one past the last line included: with 3 lines, -7
    // gives -3, then 1.
    help.edit->Voffset = (a[0] % (lines + 1) + lines + 1) % (lines + 1);
    // Multiples of three, zero included, become -1, so 6 turns into -1 while 7 stays.
    const int64_t first = a[2] % 3 == 0 ? -1 : a[2], last = a[3] % 3 == 0 ? -1 : a[3];
    if (auto next = help.NextLink(a[0], a[1], first, last)) KD_FUZZ_CHECK(isLink(*next));
    if (auto prev = help.PrevLink(a[0], a[1], first, last)) KD_FUZZ_CHECK(isLink(*prev));
    (void)help.LinkAtPos(a[0], a[1]);
  }
  return 0;
}
