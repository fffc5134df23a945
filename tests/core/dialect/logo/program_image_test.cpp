// The Logo program image and freeze hooks: lines kept as Logo text in 16-bit words, read back whole from memory,
// hostile images, and save states taken while a program runs or while a procedure runs.
#include <random>
#include <string>
#include <vector>

#include "core/interfaces/call_stack.h"
#include "core/types/loop_stack.h"
#include "logo_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::logo::testing {
namespace {

using ImageLines = std::vector<std::string>;

// Type and text of every token, lists spelled out, so two readings of a line compare whole.
std::string Spelled(const TokenList& tl) {
  // The type goes in as a number ahead of the text, so a WORD and a STRING with the same content
  // spell differently. A LIST token without a list object spells as an empty list and is not
  // dereferenced.
  std::string out;
  for (const TokenPtr& t : tl.Content) {
    out += std::to_string(static_cast<int>(t->Type)) + ":" + t->Content;
    if (t->Type == TokenType::LIST) out += "[" + (t->List ? Spelled(*t->List) : std::string()) + "]";
    out += " ";
  }
  return out;
}

// The line number, each statement and the line's end get their own separators, so a statement that
// moved to another line or was split in two shows up as a difference between two programs.
std::string SpelledProgram(const types::Algorithm& code) {
  std::string out;
  for (const auto& [number, line] : *code.C) {
    out += std::to_string(number) + "|";
    for (const auto& st : line) out += Spelled(st) + "|";
    out += "\n";
  }
  return out;
}

class LogoImageTest : public LogoTest {
 protected:
  // The text a record's words spell, the record of the first line at the default start.
  std::string FirstRecordText() {
    // A record is number, link, text, 0, with one character per word, and the link counts words
    // from the image's start at $0802. For "FD 1" the link is 7, so the loop reads $0804 to $0807
    // and stops before the 0 at $0808.
    std::string out;
    const int64_t next = static_cast<int64_t>(ent->GetMemory(int64_t{0x0803}));
    for (int64_t a = 0x0804; a < 0x0802 + next - 1; a++) out += static_cast<char>(ent->GetMemory(a));
    return out;
  }
  void Store(const std::vector<std::string>& lines) {
    for (const std::string& l : lines) ASSERT_OK(dialect->Parse(*ent, l)) << l;
  }
  // The program as the thaw hook would rebuild it from memory.
  types::Algorithm FromMemory() { return dialect->ParseMemoryRepresentation(dialect->ReadProgramImage(*ent)); }
};

TEST_F(LogoImageTest, LinesAreKeptAsLogoText) {
  struct TextCase {
    const char* line;
    const char* text;
  };
  const TextCase cases[] = {
      {.line = "10 repeat 4 [fd 10]", .text = "REPEAT 4 [FD 10]"},
      // Blanks between the tokens, no closing quote.
      {.line = "10 sum 1 2 \"ab", .text = "SUM 1 2 \"ab"},
      {.line = "10 print :x + 1", .text = "PRINT :x + 1"},
      {.line = "10 fd []", .text = "FD []"},
  };
  // Each case reuses line number 10 and so replaces the line before it, which keeps the case's
  // record first in memory, where FirstRecordText looks.
  for (const TextCase& c : cases) {
    ASSERT_OK(dialect->Parse(*ent, c.line));
    EXPECT_EQ(FirstRecordText(), c.text) << c.line;
    EXPECT_EQ(SpelledProgram(FromMemory()), SpelledProgram(ent->GetCode())) << c.line;
  }
}

TEST_F(LogoImageTest, Layout) {
  Store({"10 fd 1", "20 rt 2"});
  const std::vector<uint64_t> image = dialect->GetMemoryRepresentation(ent->GetCode());
  // 10, next, "FD 1", 0 and 20, next, "RT 2", 0.
  ASSERT_EQ(image.size(), 14u);
  // Links are offsets from the start of the image, not addresses: 2 header words, 4 characters and
  // the 0 make 7, and the second record of the same length ends at 14, the image's size.
  EXPECT_EQ(image[0], 10u);
  EXPECT_EQ(image[1], 7u);
  EXPECT_EQ(image[7], 20u);
  EXPECT_EQ(image[8], 14u);
  // The word at $0801, just before the image, holds the address after the last record, here $0810.
  EXPECT_EQ(ent->GetMemory(int64_t{0x0801}), 0x0802u + 14);
  for (size_t i = 0; i < image.size(); i++) EXPECT_EQ(ent->GetMemory(0x0802 + static_cast<int64_t>(i)), image[i]);
}

TEST_F(LogoImageTest, RandomLinesSurviveTheImage) {
  // The emoji lies above U+FFFF, so its code point does not fit in one 16-bit word; the quoted
  // pieces put such characters inside a word as well.
  const std::vector<std::string> pieces = {"fd",  "rt", "print", "sum",   "\"word", ":x",     "1",     "2.5",
                                           "1e3", "-7", "+",     "*",     "=",      "é",      "😀",    "\"é😀",
                                           "[",   "]",  "[]",    "abc",   "(",      ")",      "\"a:b", "65535"};
  // The fixed seed gives the same lines on every run, so a failure can be repeated.
  std::mt19937 rng(51);
  std::string program;
  for (int n = 0; n < 200; n++) {
    // Numbers run from 1 to 1394 in steps of 7, so no line replaces another and all 200 stay in
    // the program.
    std::string line = std::to_string(n * 7 + 1);
    int depth = 0;
    const int len = 1 + static_cast<int>(rng() % 12);
    for (int k = 0; k < len; k++) {
      std::string p = pieces[rng() % pieces.size()];
      // A closing bracket with nothing open becomes an opening one, and the loop after the line
      // closes what is left, so every line has balanced brackets.
      if (p == "]" && depth == 0) p = "[";
      if (p == "[") depth++;
      if (p == "]") depth--;
      line += " " + p;
    }
    for (; depth > 0; depth--) line += " ]";
    ASSERT_OK(dialect->Parse(*ent, line)) << line;
  }
  // The first comparison goes through the vector alone, the second through the slot's memory,
  // which tells a fault in the format from one in storing it.
  EXPECT_EQ(SpelledProgram(dialect->ParseMemoryRepresentation(dialect->GetMemoryRepresentation(ent->GetCode()))),
            SpelledProgram(ent->GetCode()));
  EXPECT_EQ(SpelledProgram(FromMemory()), SpelledProgram(ent->GetCode()));
  // The words from $0801 to $0BFF, where a write keeps the upper bits, hold no more than 16.
  const int64_t end = static_cast<int64_t>(ent->GetMemory(int64_t{0x0801}));
  // The image must reach past $0BFF, or the loop below would check cells that the program never
  // filled.
  ASSERT_GT(end, 0x0C00);
  for (int64_t a = 0x0801; a <= 0x0BFF; a++) EXPECT_LT(ent->GetMemory(a), 0x10000u) << a;
}

TEST_F(LogoImageTest, StaleUpperBitsAreMaskedOff) {
  // The junk is laid down before the program is stored, under the end word and the first words of
  // the image. The reader has to drop it from line numbers, links and text alike; 65535 is the
  // largest number 16 bits can hold.
  for (int64_t a = 0x0801; a < 0x0810; a++) ent->SetMemorySilent(a, 0xABCD0000u);
  Store({"65535 print \"é", "10 fd 1"});
  EXPECT_EQ(SpelledProgram(FromMemory()), SpelledProgram(ent->GetCode()));
}

TEST_F(LogoImageTest, HostileImagesThaw) {
  Store({"10 fd 1", "20 fd 2", "30 fd 3"});
  const std::vector<uint64_t> good = dialect->GetMemoryRepresentation(ent->GetCode());
  struct HostileCase {
    const char* name;
    int64_t at;  // a word to overwrite, 0 for none
    uint64_t value;
    size_t lines;
  };
  const HostileCase cases[] = {
      {.name = "as written", .at = 0, .value = 0, .lines = 3},
      {.name = "end at start + 1", .at = 0x0801, .value = 0x0802, .lines = 0},
      {.name = "end below start", .at = 0x0801, .value = 5, .lines = 0},
      {.name = "end past the area", .at = 0x0801, .value = 0xFFFF, .lines = 3},
      {.name = "second record links back", .at = 0x0802 + static_cast<int64_t>(good[1]) + 1, .value = 1, .lines = 1},
      {.name = "second links past the end", .at = 0x0802 + static_cast<int64_t>(good[1]) + 1, .value = 0xFFFF,
       .lines = 1},
      {.name = "first links past the end", .at = 0x0803, .value = 0xFFFF, .lines = 0},
  };
  for (const HostileCase& c : cases) {
    // Storing a line again writes the image afresh, so each case spoils one word of an otherwise
    // good image.
    ASSERT_OK(dialect->Parse(*ent, "30 fd 3"));
    if (c.at) ent->SetMemorySilent(c.at, c.value);
    dialect->PostThaw(*ent);
    EXPECT_EQ(ent->GetCode().C->size(), c.lines) << c.name;
    EXPECT_EQ(ent->GetState(), EntityState::STOPPED) << c.name;
    // The thaw replaced the program with what it could read, so all three lines are put back for
    // the next case.
    Store({"10 fd 1", "20 fd 2", "30 fd 3"});
  }
  // Any words at all: the start pointer, the end word and the image.
  std::mt19937_64 rng(7);
  // Nothing is compared here: the rounds pass if PostThaw returns each time. Most words are kept
  // below 256 so that links and characters are often plausible and the reader gets further in; the
  // rest use all 64 bits.
  for (int n = 0; n < 50; n++) {
    for (int64_t a : {int64_t{103}, int64_t{104}}) ent->SetMemory(a, rng() % 4 ? rng() % 256 : rng());
    for (int64_t a = 0x0801; a < 0x0880; a++) ent->SetMemorySilent(a, rng() % 3 ? rng() % 0x100 : rng());
    dialect->PostThaw(*ent);
  }
}

// A second slot, fresh, to thaw into.
class LogoThawTest : public LogoImageTest {
 protected:
  LogoThawTest() : mm2(memory::NewMemoryMap()) {
    auto r = interpreter::NewInterpreter("main", dialect2, nullptr, *mm2, 0, "apple2.yaml", &clock);
    EXPECT_OK(r);
    ent2 = *r;
    apple2helpers::TEXT40(*ent2);
    dialect2->InitVDU(*ent2, false);
  }
  // Freezes the slot as a save state does, and thaws that into the fresh one.
  void Carry() {
    // PreFreeze has to run before the bytes are taken, as they are a copy of the slot at that
    // moment.
    dialect->PreFreeze(*ent);
    auto bytes = ent->FreezeBytes();
    ASSERT_OK(bytes);
    ASSERT_OK(ent2->ThawBytes(*bytes));
  }
  void Steps(interpreter::Interpreter& e, int n) {
    // The count is an upper limit: the loop also ends once the program stops, so a generous number
    // such as 100 runs it to its end without hanging on one that never stops.
    for (int k = 0; k < n && e.GetState() == EntityState::RUNNING; k++) {
      clock.now += 1000;
      e.RunStatement();
    }
  }

  // Declared before the interpreter, which is given a reference to it, so that it is destroyed
  // after it.
  std::unique_ptr<memory::MemoryMap> mm2;
  std::shared_ptr<LogoLog> log2 = std::make_shared<LogoLog>();
  std::shared_ptr<RecordingLogo> dialect2 = NewTestLogo(log2);
  std::shared_ptr<interpreter::Interpreter> ent2;
};

TEST_F(LogoThawTest, ARunningProgramGoesOn) {
  Store({"10 fd 1", "20 fd 2 rt 5", "30 fd 3"});
  ent->Run(false);
  while (log->lines.empty() && ent->GetState() == EntityState::RUNNING) Steps(*ent, 1);
  ASSERT_EQ(log->lines, (ImageLines{"fd 1"}));
  Carry();
  EXPECT_EQ(SpelledProgram(ent2->GetCode()), SpelledProgram(ent->GetCode()));
  EXPECT_EQ(ent2->GetState(), EntityState::RUNNING);
  Steps(*ent2, 100);
  EXPECT_EQ(log2->lines, (ImageLines{"fd 2", "rt 5", "fd 3"}));
  EXPECT_EQ(ent2->GetState(), EntityState::STOPPED);
}

TEST_F(LogoThawTest, InsideAProcedureThawsStopped) {
  for (const char* l : {"to ab", "fd 1", "fd 2", "end"}) Type(l);
  Store({"10 ab", "20 rt 3"});
  ent->Run(false);
  while (log->lines.empty() && ent->GetState() == EntityState::RUNNING) Steps(*ent, 1);
  // The first logged command comes from inside AB, so the call is still open when the slot is
  // frozen.
  ASSERT_GT(ent->GetStack()->Size(), 0);
  Carry();
  EXPECT_EQ(ent2->GetState(), EntityState::STOPPED);
  EXPECT_EQ(ent2->GetStack()->Size(), 0);
  EXPECT_EQ(ent2->GetLoopStack()->Size(), 0);
  // Only the run is given up; the stored program still arrives whole.
  EXPECT_EQ(ent2->GetCode().C->size(), 2u);
}

TEST_F(LogoThawTest, RunStateThatCannotGoOnThawsStopped) {
  struct StateCase {
    const char* name;
    int64_t cell;
    uint64_t value;
  };
  const StateCase cases[] = {
      {.name = "unknown state", .cell = 227, .value = 99},
      {.name = "typed line", .cell = 227, .value = static_cast<uint64_t>(EntityState::RUNNING_INTERACTIVE)},
      {.name = "line not in the program", .cell = 117, .value = 15},
      {.name = "statement past the line", .cell = 118, .value = 4},
  };
  Store({"10 fd 1", "20 fd 2"});
  for (const StateCase& c : cases) {
    ent->Run(false);
    // One statement of two has run, so the slot is still RUNNING and would go on after the thaw if
    // the cell were left alone.
    Steps(*ent, 1);
    ASSERT_EQ(ent->GetState(), EntityState::RUNNING) << c.name;
    dialect->PreFreeze(*ent);
    // The cell is changed between PreFreeze and FreezeBytes, so that the saved bytes carry the bad
    // value.
    ent->SetMemory(c.cell, c.value);
    auto bytes = ent->FreezeBytes();
    ASSERT_OK(bytes);
    ASSERT_OK(ent2->ThawBytes(*bytes));
    EXPECT_EQ(ent2->GetState(), EntityState::STOPPED) << c.name;
    EXPECT_EQ(ent2->GetStack()->Size(), 0) << c.name;
    (void)ent->Halt();
  }
}

}  // namespace
}  // namespace kestrodyn::logo::testing
