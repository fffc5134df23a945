// The save-state and layer forms read back from files and peers: call
// frames, call and loop stacks, vectors, layer records, colours and palettes.
// What decodes encodes to a form that decodes to itself.
//
// Input: one byte choosing the form, then its bytes (word forms take eight
// bytes a word, low byte first).

#include <cstdint>
#include <vector>

#include "core/interfaces/call_stack.h"
#include "core/interfaces/stack_entry.h"
#include "core/types/layer_record.h"
#include "core/types/layer_rect.h"
#include "core/types/loop_stack.h"
#include "core/types/loop_state.h"
#include "core/types/vector.h"
#include "core/types/video_color.h"
#include "core/types/video_palette.h"
#include "fuzz_input.h"

namespace {

using namespace kestrodyn;

// Packs eight bytes to a word, the first byte lowest: the bytes 01 02 become the single word
// 0x0201. The word count rounds up, so a short last word is zero above its final byte, and empty
// input gives no words.
std::vector<uint64_t> WordsOf(std::span<const uint8_t> bytes) {
  std::vector<uint64_t> words((bytes.size() + 7) / 8);
  for (size_t i = 0; i < bytes.size(); i++) words[i / 8] |= uint64_t{bytes[i]} << (8 * (i % 8));
  return words;
}

// Refused input ends the trip without complaint. For accepted input the two encodings are
// compared, not the encoding with the input, so several spellings of one value may decode,
// provided that the encoder's own output decodes and encodes to itself.
template <class T, class Form>
void RoundTrip(const Form& input) {
  T first;
  if (first.UnmarshalBinary(input)) return;
  const auto formed = first.MarshalBinary();
  T second;
  KD_FUZZ_CHECK(!second.UnmarshalBinary(formed));
  KD_FUZZ_CHECK(second.MarshalBinary() == formed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in(data, size);
  const uint8_t form = in.Byte();
  const std::span<const uint8_t> bytes = in.Rest();
  const std::vector<uint64_t> words = WordsOf(bytes);
  switch (form % 10) {
    case 0: RoundTrip<interfaces::StackEntry>(std::span<const uint64_t>(words)); break;
    case 1: RoundTrip<interfaces::CallStack>(std::span<const uint64_t>(words)); break;
    case 2: RoundTrip<types::LoopState>(std::span<const uint64_t>(words)); break;
    case 3: RoundTrip<types::LoopStack>(std::span<const uint64_t>(words)); break;
    case 4: {
      types::Vector v;
      if (v.UnmarshalBinary(words)) break;
      // Written out instead of calling RoundTrip so that String also runs on a vector decoded from
      // arbitrary words.
      const types::Vector::Words formed = v.MarshalBinary();
      types::Vector back;
      KD_FUZZ_CHECK(!back.UnmarshalBinary(formed) && back.MarshalBinary() == formed);
      (void)v.String();
      break;
    }
    case 5: {
      types::VectorList list;
      if (list.UnmarshalBinary(words)) break;
      // This encoder takes an argument and returns an error beside the words, which RoundTrip
      // cannot handle. The second decode is compared by size, not by content.
      const auto [formed, err] = list.MarshalBinary(int64_t{1} << 24);
      KD_FUZZ_CHECK(!err);
      types::VectorList back;
      KD_FUZZ_CHECK(!back.UnmarshalBinary(formed) && back.size() == list.size());
      break;
    }
    case 6: RoundTrip<types::LayerRect>(bytes); break;
    case 7: RoundTrip<types::LayerPos>(bytes); break;
    case 8: RoundTrip<types::VideoColor>(bytes); break;
    case 9:
      // Two forms share remainder 9, split by the top bit of the form byte: 0x09 goes to
      // LayerSpec, while 0x81, which is 129, goes to VideoPalette.
      if (form & 0x80) {
        RoundTrip<types::VideoPalette>(bytes);
      } else {
        types::LayerSpec spec;
        if (spec.UnmarshalBinary(bytes)) break;
        const std::vector<uint8_t> formed = spec.MarshalBinary();
        types::LayerSpec back;
        KD_FUZZ_CHECK(!back.UnmarshalBinary(formed));
        KD_FUZZ_CHECK(back.MarshalBinary() == formed);
        (void)spec.String();
      }
      break;
  }
  return 0;
}
