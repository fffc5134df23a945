// Speaker-loop rewriting: which line texts get a replacement and what it runs, and the lines left alone.
#include <gtest/gtest.h>

#include <string>

#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/types/algorithm.h"
#include "core/types/token.h"
#include "runestring/rune_string.h"

namespace kestrodyn::appleinteger::testing {
namespace {

// The replacement filed for line 10 of the text, as its statements print; "-" for none.
std::string SpeakerReplacement(DialectAppleInteger& d, const std::string& text) {
  types::Algorithm replacements;
  d.CheckOptimize(10, text, replacements);
  EXPECT_LE(replacements.Size(), 1) << text;
  const auto [line, filed] = replacements.Get(10);
  return filed ? line.String() : "-";
}

TEST(SpeakerLoopRewriting, ReplacesTheIdiomsByOneTone) {
  auto d = NewDialectAppleInteger();
  struct SpeakerCase {
    const char* text;
    const char* want;
  };
  const SpeakerCase cases[] = {
      {.text = "FOR I = 1 TO 10 : S = PEEK( -16336 ) : NEXT I", .want = "@audio.tone{ 86 , 60 } : I = 11"},
      {.text = "X = 1 : FOR I = 1 TO 5 : S = PEEK( -16336 ) : NEXT : PRINT X",
       .want = "X = 1 : @audio.tone{ 86 , 30 } : I = 6 : PRINT X"},
      {.text = "S = PEEK( -16336 ) - PEEK( -16336 ) + PEEK( -16336 )", .want = "@audio.tone{ 66 , 24 }"},
      {.text = "IF K > 0 THEN S = PEEK( -16336 )", .want = "IF K > 0 THEN @audio.tone{ 66 , 8 }"},
      {.text = "A = 1 : S = PEEK( -16336 )", .want = "A = 1 : @audio.tone{ 66 , 8 }"},
      // The later of two click statements is replaced, and only its own read counts.
      {.text = "A = PEEK( -16336 ) : B = PEEK( -16336 )", .want = "A = PEEK( -16336 ) : @audio.tone{ 66 , 8 }"},
      // A loop whose end is below its start runs once.
      {.text = "FOR I = 10 TO 1 : S = PEEK( -16336 ) : NEXT", .want = "@audio.tone{ 86 , 6 } : I = 11"},
      {.text = "FOR I = 010 TO 012 : S = PEEK( -16336 ) : NEXT", .want = "@audio.tone{ 86 , 18 } : I = 13"},
      // More in the body: the sum in it is one tone each pass.
      {.text = "FOR I = 1 TO 10 : S = PEEK( -16336 ) : X = X + 1 : NEXT",
       .want = "FOR I = 1 TO 10 : @audio.tone{ 66 , 8 } : X = X + 1 : NEXT"},
      // THEN governs only the FOR's statement: the loop is no click loop, its sum still is.
      {.text = "IF K THEN FOR I = 1 TO 9 : S = PEEK( -16336 ) : NEXT",
       .want = "IF K THEN FOR I = 1 TO 9 : @audio.tone{ 66 , 8 } : NEXT"},
      // Only whole statements match.
      {.text = "S = PEEK( -16336 ) * 2", .want = "-"},
      {.text = "PRINT PEEK( -16336 )", .want = "-"},
      // No click loop of the first form: a NEXT of another variable, a STEP; the sum in the body still is one.
      {.text = "FOR I = 1 TO 3 : S = PEEK( -16336 ) : NEXT J",
       .want = "FOR I = 1 TO 3 : @audio.tone{ 66 , 8 } : NEXT J"},
      {.text = "FOR I = 1 TO 3 STEP 2 : S = PEEK( -16336 ) : NEXT",
       .want = "FOR I = 1 TO 3 STEP 2 : @audio.tone{ 66 , 8 } : NEXT"},
      // A read into the loop's own variable changes the loop.
      {.text = "FOR I = 1 TO 3 : I = PEEK( -16336 ) : NEXT", .want = "-"},
      {.text = "S = peek( -16336 )", .want = "-"},
      {.text = "S = PEEK( 49200 )", .want = "-"},
      {.text = "PRINT 1", .want = "-"},
  };
  for (const auto& c : cases) EXPECT_EQ(SpeakerReplacement(*d, c.text), c.want) << c.text;
}

TEST(SpeakerLoopRewriting, TheToneIsTheStatementTheTokenizerMakes) {
  auto d = NewDialectAppleInteger();
  types::Algorithm replacements;
  d->CheckOptimize(10, "FOR I = 1 TO 10 : S = PEEK( -16336 ) : NEXT I", replacements);
  const auto [line, filed] = replacements.Get(10);
  ASSERT_TRUE(filed);
  const auto& tone = line.at(0).Content;
  const auto typed = d->Tokenize(runestring::Cast("@audio.tone{86,60}"));
  ASSERT_EQ(tone.size(), typed->Content.size());
  for (size_t i = 0; i < tone.size(); ++i) {
    EXPECT_EQ(tone[i]->Type, typed->Content[i]->Type) << i;
    EXPECT_EQ(tone[i]->Content, typed->Content[i]->Content) << i;
    EXPECT_EQ(tone[i]->HasNumber, typed->Content[i]->HasNumber) << i;
    EXPECT_EQ(tone[i]->Number, typed->Content[i]->Number) << i;
  }
}

}  // namespace
}  // namespace kestrodyn::appleinteger::testing
