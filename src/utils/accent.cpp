// FlattenAccent: accents removed from text by ICU's decomposition, the marks dropped and the rest recomposed.
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "base/panic.h"
#include "utils/text.h"

namespace kestrodyn::utils {

namespace {

// Strips accents by decomposing text, so that é becomes e plus a combining mark, then dropping the
// marks and recomposing the rest. Both normalizers are ICU's shared instances, which is why
// nothing here deletes them; they are fetched once and reused by each call.
struct AccentStripper {
  const icu::Normalizer2* nfd = nullptr;
  const icu::Normalizer2* nfc = nullptr;

  AccentStripper() {
    UErrorCode status = U_ZERO_ERROR;
    nfd = icu::Normalizer2::getNFDInstance(status);
    nfc = icu::Normalizer2::getNFCInstance(status);
    // One check covers both fetches, since an ICU call given a failed status leaves it failed.
    if (U_FAILURE(status)) throw Panic("unicode normalisation unavailable");
  }
};

const AccentStripper& Stripper() {
  static const AccentStripper stripper;
  return stripper;
}

// Built at start so the first caller pays nothing.
[[maybe_unused]] const AccentStripper& startup = Stripper();

}  // namespace

std::string FlattenAccent(std::string_view text) {
  const AccentStripper& s = Stripper();
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString decomposed =
      s.nfd->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))),
                       status);
  icu::UnicodeString bare;
  for (int32_t i = 0; i < decomposed.length();) {
    const UChar32 c = decomposed.char32At(i);
    // Only non-spacing marks go; a letter without a decomposition, such as ø, stays.
    if (u_charType(c) != U_NON_SPACING_MARK) bare.append(c);
    i += U16_LENGTH(c);
  }
  // Rejoins what decomposition split into non-marks, such as Hangul syllables.
  const icu::UnicodeString composed = s.nfc->normalize(bare, status);
  if (U_FAILURE(status)) throw Panic("unicode normalisation failed");
  std::string out;
  composed.toUTF8String(out);
  return out;
}

}  // namespace kestrodyn::utils
