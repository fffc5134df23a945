// The speaker-loop optimiser on line texts as the program record renders them: click loops and click sums become one
// audio.tone statement, with the statements around them kept.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "logo_fixture.h"
#include "core/types/algorithm.h"
#include "core/types/line.h"

namespace kestrodyn::logo::testing {
namespace {

class LogoSpeakerTest : public LogoTest {
 protected:
  LogoSpeakerTest() {
    // A THEN keyword for the join rule; Logo itself has none yet.
    dialect->AddCommand("then", std::make_shared<LogoTestEnd>());
  }

  // The replacement of line 10 as its statements' texts joined by " | "; "-" for none.
  std::string Optimized(const std::string& text) {
    types::Algorithm table;
    dialect->CheckOptimize(10, text, table);
    if (!table.ContainsKey(10)) return "-";
    std::string out;
    for (const types::Statement& s : table.C->at(10)) {
      types::Line one;
      one.Push(s);
      out += (out.empty() ? "" : " | ") + one.String();
    }
    return out;
  }
};

struct LogoSpeakerCase {
  const char* text;
  const char* want;
};

TEST_F(LogoSpeakerTest, ClickLoopsAndSumsBecomeOneTone) {
  const LogoSpeakerCase cases[] = {
      {.text = "for i = 1 to 10 : x = PEEK( - 16336 ) : next", .want = "audio.tone{ 86 , 60 }"},
      {.text = "for i = 5 to 5 : x = PEEK( - 16336 ) : next i", .want = "audio.tone{ 86 , 6 }"},
      {.text = "for i = 10 to 1 : x = PEEK( - 16336 ) : next", .want = "audio.tone{ 86 , -48 }"},
      {.text = "for i = 010 to 10 : x = PEEK( - 16336 ) : next", .want = "audio.tone{ 86 , 18 }"},
      {.text = "fd 1 : for i = 1 to 2 : x = PEEK( - 16336 ) : next : rt 2",
       .want = "fd 1 | audio.tone{ 86 , 12 } | rt 2"},
      {.text = "fd 1 for i = 1 to 2 : x = PEEK( - 16336 ) : next", .want = "fd 1 | audio.tone{ 86 , 12 }"},
      {.text = "fd 1 then for i = 1 to 2 : x = PEEK( - 16336 ) : next", .want = "fd 1 then audio.tone{ 86 , 12 }"},
      // The last loop of the line is the one replaced.
      {.text = "for i = 1 to 2 : x = PEEK( - 16336 ) : next : for j = 1 to 3 : y = PEEK( - 16336 ) : next",
       .want = "for i = 1 to 2 | x = PEEK ( - 16336 ) | next | audio.tone{ 86 , 18 }"},
      // A closing " :" is no statement.
      {.text = "for i = 1 to 2 : x = PEEK( - 16336 ) : next :", .want = "audio.tone{ 86 , 12 }"},
      {.text = "x = PEEK( - 16336 )", .want = "audio.tone{ 66 , 8 }"},
      {.text = "x = PEEK( - 16336 ) + PEEK( - 16336 ) - PEEK( - 16336 )", .want = "audio.tone{ 66 , 24 }"},
      {.text = "fd 1 : x = PEEK( - 16336 ) : rt 2", .want = "fd 1 | audio.tone{ 66 , 8 } | rt 2"},
      // The sum's tone lasts for every click of the line.
      {.text = "y = PEEK( - 16336 ) + 1 : x = PEEK( - 16336 )",
       .want = "y = PEEK ( - 16336 ) + 1 | audio.tone{ 66 , 16 }"},
      // A loop is never taken for a sum.
      {.text = "for i = 1 to 3 : x = PEEK( - 16336 ) : next : y = PEEK( - 16336 )",
       .want = "audio.tone{ 86 , 18 } | y = PEEK ( - 16336 )"},
      // A loop that is not the idiom leaves its click statement to the sum rule.
      {.text = "for i = 1 to 10 step 2 : x = PEEK( - 16336 ) : next",
       .want = "for i = 1 to 10 step 2 | audio.tone{ 66 , 8 } | next"},
      {.text = "for i = -1 to 10 : x = PEEK( - 16336 ) : next 1 : fd 1",
       .want = "for i = -1 to 10 | audio.tone{ 66 , 8 } | next 1 | fd 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Optimized(c.text), c.want) << c.text;
}

TEST_F(LogoSpeakerTest, LinesOutsideTheIdiomsStayAsTheyAre) {
  const char* const cases[] = {
      "fd 10 rt 90",
      "print \"for i = 1 to 10 : x = PEEK( - 16336 ) : next\"",
      "print \"x = PEEK( - 16336 )\"",
      "x = PEEK( - 16336 ) + 5",
      "x = PEEK( - 16336 ) +",
      "x = PEEK(-16336)",
      "x = peek( - 16336 )",
      "ax1 = PEEK( - 16336 )",
      "for i = 1 to 10 : x = PEEK( - 16336 ) + 1 : next",
      "for i = 1 to 10 : x = PEEK( - 16336 ) + 1 : next i",
      "forx i = 1 to 10 : x = PEEK( - 16336 ) :: next",
  };
  for (const char* text : cases) EXPECT_EQ(Optimized(text), "-") << text;
}

TEST_F(LogoSpeakerTest, ClicksInsideQuotesAreNotCounted) {
  const std::string got = Optimized("print \"PEEK( - 16336 )\" : x = PEEK( - 16336 )");
  EXPECT_TRUE(got.ends_with(" | audio.tone{ 66 , 8 }")) << got;
}

TEST_F(LogoSpeakerTest, LongLinesCostTimeInProportion) {
  // 200,000 characters that almost match everywhere.
  std::string loops;
  while (loops.size() < 200000) loops += "for i = 1 to 9 : x = PEEK( - 16336 ) + 1 : next : ";
  EXPECT_TRUE(Optimized(loops) == "-");
  std::string quoted = "print \"";
  while (quoted.size() < 200000) quoted += "x = PEEK( - 16336 ) : ";
  EXPECT_TRUE(Optimized(quoted) == "-");

  std::string sum = "x = PEEK( - 16336 )";
  for (int i = 1; i < 10000; i++) sum += " + PEEK( - 16336 )";
  EXPECT_EQ(Optimized(sum), "audio.tone{ 66 , 80000 }");
}

}  // namespace
}  // namespace kestrodyn::logo::testing
