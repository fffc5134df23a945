/*
 * Checks the small value types behind the interpreter's state: loop records and their stack,
 * packed names, compare flags, state names and register sets. The loop tests share one sample
 * record and its known word form, and the stack's form builds on it as a count followed by nine
 * words for each record. Decoding goes into objects that already hold data, which shows that
 * success replaces the old contents and a refusal keeps them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/panic.h"
#include "core/types/bregisters.h"
#include "core/types/compare_flags.h"
#include "core/types/entity_state.h"
#include "core/types/loop_stack.h"
#include "core/types/loop_state_map.h"
#include "core/types/name_list.h"
#include "core/types/pack_name.h"
#include "support/assert_ok.h"

namespace kestrodyn::types {
namespace {

using Words = std::vector<uint64_t>;

LoopState LoopI() {
  LoopState s;
  s.VarName = "I";
  s.Step = 1;
  s.Start = 1;
  s.Finish = 10;
  s.Entry = {.Line = 100, .Statement = 2, .Token = 3, .SubIndex = 4};
  return s;
}

// Words 0 to 3 hold the name, four bytes to a word and padded with zeros. Words 4 to 6 are the
// float32 bit patterns of 1, 1 and 10, and 7 and 8 are the entry's line and statement. The entry's
// Token and SubIndex have no word, so they come back as defaults.
const Words kLoopI = {0x49000000, 0, 0, 0, 0x3F800000, 0x3F800000, 0x41200000, 100, 2};

TEST(LoopState, WordForm) {
  EXPECT_EQ(LoopI().MarshalBinary(), kLoopI);

  LoopState back;
  // A line already in Code shows that decoding empties it instead of leaving old state behind.
  back.Code.Put(1, Line{});
  ASSERT_OK(back.UnmarshalBinary(kLoopI));
  EXPECT_EQ(back.VarName, "I");
  EXPECT_EQ(back.Step, 1);
  EXPECT_EQ(back.Finish, 10);
  EXPECT_EQ(back.Entry, (CodeRef{.Line = 100, .Statement = 2}));
  EXPECT_EQ(back.Code.Size(), 0);

  LoopState tenth = LoopI();
  // Step travels as a float32, so 0.1 comes back as the nearest float widened to double. The name
  // is cut to its sixteen bytes.
  tenth.Step = 0.1;
  tenth.VarName = "A_VERY_LONG_LOOP_NAME";
  ASSERT_OK(back.UnmarshalBinary(tenth.MarshalBinary()));
  EXPECT_EQ(back.Step, static_cast<double>(0.1f));
  EXPECT_NE(back.Step, 0.1);
  EXPECT_EQ(back.VarName, "A_VERY_LONG_LOOP");

  LoopState negative = LoopI();
  negative.Entry.Line = -1;
  // The line is sign-extended to 64 bits, so -1 fills word 7 with ones and reads back as -1.
  EXPECT_EQ(negative.MarshalBinary()[7], UINT64_MAX);
  ASSERT_OK(back.UnmarshalBinary(negative.MarshalBinary()));
  EXPECT_EQ(back.Entry.Line, -1);

  // Eight words are one short of a record.
  EXPECT_EQ(back.UnmarshalBinary(Words(8, 0)).Text(), "Not enough data to unpack loop state");
  EXPECT_EQ(back.Entry.Line, -1);  // unchanged
}

TEST(LoopStack, WordFormAndBadInput) {
  LoopStack stack;
  EXPECT_EQ(stack.MarshalBinary(), Words{0});
  stack.Add(LoopI());
  LoopState j = LoopI();
  j.VarName = "J";
  stack.Add(j);
  const Words words = stack.MarshalBinary();
  // One count word plus two records of nine words.
  ASSERT_EQ(words.size(), 19u);
  EXPECT_EQ(words[0], 2u);

  LoopStack back;
  ASSERT_OK(back.UnmarshalBinary(words));
  ASSERT_EQ(back.Size(), 2);
  EXPECT_EQ(back.Get(1)->VarName, "J");

  // Counts that the words cannot back, including ones that would overflow a
  // size computation: refused, stack kept.
  const Words bad[] = {
      {},
      Words(words.begin(), words.begin() + 10),
      Words(words.begin(), words.end() - 1),
      {UINT64_MAX, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0x1C71C71C71C71C72, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 9 times it wraps to 2
  };
  for (const Words& w : bad) {
    EXPECT_EQ(back.UnmarshalBinary(w).Text(), "not enough data") << w.size();
    EXPECT_EQ(back.Size(), 2);
  }
  // A count of zero is valid input and empties the stack of two.
  ASSERT_OK(back.UnmarshalBinary(Words{0, 7}));  // extra words are ignored
  EXPECT_EQ(back.Size(), 0);
}

// The words written into room of any size are the first words of the word form.
TEST(LoopStack, WordFormIntoRoom) {
  LoopStack stack;
  for (const char* name : {"I", "COUNTER", "A"}) {
    LoopState s = LoopI();
    s.VarName = name;
    stack.Add(s);
  }
  const Words words = stack.MarshalBinary();
  ASSERT_EQ(words.size(), 28u);
  // Room 1 takes just the count, 5 stops after the first name, 10 and 19 end between records, 23
  // stops after the third name, 28 fits exactly and 40 has words to spare.
  for (size_t room : {0u, 1u, 5u, 10u, 19u, 23u, 28u, 40u}) {
    Words into(room, 0xAA);
    const size_t n = stack.MarshalInto(into);
    ASSERT_EQ(n, std::min(room, words.size())) << room;
    EXPECT_EQ(Words(into.begin(), into.begin() + static_cast<std::ptrdiff_t>(n)),
              Words(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(n)))
        << room;
  }
}

TEST(LoopStack, GetAndRemoveGiveCopies) {
  LoopStack stack;
  stack.Add(LoopI());
  // Indexes outside the stack give an empty optional; with one record, 1 is already past the end.
  EXPECT_FALSE(stack.Get(-1));
  EXPECT_FALSE(stack.Get(1));
  EXPECT_FALSE(stack.Remove(1));
  std::optional<LoopState> got = stack.Get(0);
  got->VarName = "Z";
  EXPECT_EQ(stack.Get(0)->VarName, "I");
  EXPECT_EQ(stack.Remove(0)->VarName, "I");
  EXPECT_EQ(stack.Size(), 0);
  stack.Add(LoopI());
  stack.Clear();
  EXPECT_EQ(stack.Size(), 0);

  LoopStateMap map;
  map.Put("I", LoopI());
  EXPECT_TRUE(map.ContainsKey("I"));
  EXPECT_FALSE(map.ContainsKey("J"));
}

TEST(PackName, FourBytesToAWord) {
  // The first character takes the top byte of its word, and the 16-byte limit sets the length to
  // four words even for a short name.
  EXPECT_EQ(PackName("ABC", 16), (Words{0x41424300, 0, 0, 0}));
  EXPECT_EQ(UnpackName(PackName("ABC", 16)), "ABC");
  EXPECT_EQ(PackName("ABCDEFGH", 4), Words{0x41424344});
  // Zero bytes drop out wherever they stand and the leading space is trimmed, but the space
  // between B and C stays.
  EXPECT_EQ(UnpackName(Words{0x20414220, 0x00000043}), "AB C");
  EXPECT_EQ(UnpackName(Words{0xFFFFFFFF00000041}), "A");  // bits above 31 ignored
}

TEST(FloatSlice2Uint, BitPatterns) {
  EXPECT_EQ(FloatSlice2Uint(std::vector<float>{1.0f, -2.0f, 0.0f}), (Words{0x3F800000, 0xC0000000, 0}));
}

TEST(CompareFlags, BitSet) {
  CompareFlags f;
  // An empty mask counts as set. IsSet wants every bit of its mask: with 5 held (bits 4 and 1), 6
  // fails because bit 2 is missing. Clear(4) then leaves 1.
  EXPECT_TRUE(f.IsSet(0));
  f.Set(5);
  EXPECT_TRUE(f.IsSet(4));
  EXPECT_FALSE(f.IsSet(6));
  f.Clear(4);
  EXPECT_EQ(f.Value, 1);
}

TEST(EntityState, Names) {
  EXPECT_EQ(String(EntityState::RUNNING), "running");
  EXPECT_EQ(String(EntityState::EXEC6502_INTERACTIVE), "exec 6502 interactive");
  EXPECT_EQ(String(EntityState::PLAYING), "playing");
  for (int code : {0, 1, 15, -1}) EXPECT_EQ(String(static_cast<EntityState>(code)), "unknown") << code;
}

TEST(BRegisters, CopyHasItsOwnBufferAndClearFlags) {
  BRegisters o;
  o.Buffer = std::make_shared<TokenList>();
  o.Buffer->Push(NewToken(TokenType::WORD, "w"));
  o.SREG[3] = "s";
  o.IREG[15] = 7;
  o.EREG[0] = 2.5;
  o.TREG[1].Content = "t";
  o.COMP.Set(3);
  // The copy gets the register values but a separate buffer, and COMP starts again at zero. A
  // source without a buffer panics, as the last check shows.
  const BRegisters r = NewBRegisters(o);
  EXPECT_NE(r.Buffer, o.Buffer);
  EXPECT_TRUE(r.Buffer->IsOpen());
  EXPECT_EQ(r.Buffer->Get(0), o.Buffer->Get(0));
  EXPECT_EQ(r.SREG[3], "s");
  EXPECT_EQ(r.IREG[15], 7);
  EXPECT_EQ(r.EREG[0], 2.5);
  EXPECT_EQ(r.TREG[1].Content, "t");
  EXPECT_EQ(r.COMP.Value, 0);
  EXPECT_THROW(NewBRegisters(BRegisters{}), Panic);

  NameList names;
  names.Push("A");
  EXPECT_TRUE(names.ContainsKey("A"));
  EXPECT_FALSE(names.ContainsKey("B"));
}

}  // namespace
}  // namespace kestrodyn::types
