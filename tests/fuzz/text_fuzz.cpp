// Text from files, keys and peers through the UTF-8 decoders and the text
// routines: any bytes decode, what decodes encodes as valid UTF-8 that
// decodes the same, and positions and counts from programs stay in range.

#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "runestring/rune_string.h"
#include "utils/text.h"
#include "utils/utf8.h"

using namespace kestrodyn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in(data, size);
  const int start = static_cast<int>(in.Signed(2));
  const int count = static_cast<int>(in.Signed(2));
  const std::string other = in.Text(16);
  const std::string text = in.RestText();

  // Decoding takes at least one byte a step and never more than there are.
  size_t steps = 0;
  for (size_t pos = 0; pos < text.size(); steps++) {
    const size_t was = pos;
    (void)utils::DecodeRune(text, pos);
    KD_FUZZ_CHECK(pos > was && pos <= text.size());
  }
  const std::u32string runes = utils::DecodeUTF8(text);
  KD_FUZZ_CHECK(runes.size() == steps);
  const std::string encoded = utils::EncodeUTF8(runes);
  KD_FUZZ_CHECK(utils::DecodeUTF8(encoded) == runes);
  KD_FUZZ_CHECK(utils::EncodeUTF8(utils::DecodeUTF8(encoded)) == encoded);

  const int length = utils::Len(text);
  KD_FUZZ_CHECK(length == static_cast<int>(runes.size()));
  const utils::CharSpan span = utils::CharRange(length, start, count);
  KD_FUZZ_CHECK(0 <= span.from && span.from <= span.to && span.to <= length);
  KD_FUZZ_CHECK(utils::Len(utils::Copy(text, start, count)) <= length);
  KD_FUZZ_CHECK(utils::Len(utils::Delete(text, start, count)) <= length);
  const int pos = utils::Pos(other, text);
  KD_FUZZ_CHECK(pos == 0 || (pos > 0 && pos - 1 + other.size() <= text.size()));
  (void)utils::PosRune(runes.empty() ? U'a' : runes.back(), text);
  for (const std::string& line : utils::SplitLines(text))
    KD_FUZZ_CHECK(!line.empty() && line.find_first_of("\r\n") == std::string::npos);
  (void)utils::FlattenASCII(text);
  (void)utils::Flatten7Bit(text);
  (void)utils::FlattenAccent(text);
  (void)utils::NumberPart(text);
  (void)utils::Trim(text);
  (void)utils::Unescape(utils::Escape(encoded));
  (void)utils::Unescape(text);

  runestring::RuneString r = runestring::Cast(text);
  KD_FUZZ_CHECK(r.Runes == runes);
  KD_FUZZ_CHECK(r.String() == encoded);
  KD_FUZZ_CHECK(runestring::Copy(r, start, count).Length() <= r.Length());
  KD_FUZZ_CHECK(runestring::Delete(r, start, count).Length() <= r.Length());
  KD_FUZZ_CHECK(r.SubString(start, count).Length() <= r.Length());
  (void)runestring::Pos(runes.empty() ? U'a' : runes.front(), r);
  r.Append(other);
  r.AppendRunes(runestring::Cast(other));
  KD_FUZZ_CHECK(runestring::Concat(r, r).Length() == 2 * r.Length());
  return 0;
}
