/*
 * Turns call stack entries and whole stacks into 64-bit words and back, and checks popping,
 * indexing and clearing. An entry takes eight words, and a stack is a count followed by its
 * entries. EntryI and kEntryI describe the same entry as an object and as words, so they have to
 * change together.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/panic.h"
#include "core/interfaces/call_stack.h"
#include "core/interfaces/command_state.h"
#include "support/assert_ok.h"

namespace kestrodyn::interfaces {
namespace {

using Words = std::vector<uint64_t>;

std::shared_ptr<StackEntry> EntryI() {
  auto e = std::make_shared<StackEntry>();
  e->LoopVariable = "I";
  e->LoopStep = 1.0f;
  e->LoopStackSize = 3;
  e->PC = std::make_shared<types::CodeRef>(types::CodeRef{.Line = 20, .Statement = 1, .Token = 5});
  return e;
}

// Four words hold the name, padded with blanks to 16 characters, first character in the high byte.
// The step 1.0f is 0x3F800000, stored with its bytes reversed. Loop stack size, line and statement
// follow; the token number 5 is not stored, which is why the comparison below leaves it out.
const Words kEntryI = {0x49202020, 0x20202020, 0x20202020, 0x20202020, 0x0000803F, 3, 20, 1};

TEST(StackEntry, WordForm) {
  EXPECT_EQ(EntryI()->MarshalBinary(), kEntryI);

  StackEntry back;
  // A stale value set beforehand shows that reading replaces the old state instead of merging with
  // it.
  back.VarPrefix = "old";
  ASSERT_OK(back.UnmarshalBinary(kEntryI));
  EXPECT_EQ(back.LoopVariable, "I");
  EXPECT_EQ(back.LoopStep, 1.0f);
  EXPECT_EQ(back.LoopStackSize, 3);
  ASSERT_TRUE(back.PC);
  EXPECT_EQ(*back.PC, (types::CodeRef{.Line = 20, .Statement = 1}));
  ASSERT_TRUE(back.TokenStack && back.CreatedTokens && back.DataMap);
  EXPECT_TRUE(back.TokenStack->IsOpen());
  EXPECT_TRUE(back.CreatedTokens->Empty());
  EXPECT_EQ(back.VarPrefix, "");
  EXPECT_FALSE(back.Code);

  // Zero bytes are kept; only blanks are trimmed.
  ASSERT_OK(back.UnmarshalBinary(Words{0x20410042, 0x20202020, 0x20202020, 0x20202020, 0, 0, 0, 0}));
  // The length 3 is needed because a plain literal would stop at the zero byte. The leading blank
  // is gone too.
  EXPECT_EQ(back.LoopVariable, std::string("A\0B", 3));

  StackEntry noPC;
  noPC.LoopVariable = "LONGER_THAN_SIXTEEN";
  const Words w = noPC.MarshalBinary();
  EXPECT_EQ(w[3], 0x53495854u);  // "SIXT": the name is cut to 16 bytes
  // An entry without a PC writes 0 as its line.
  EXPECT_EQ(w[6], 0u);

  EXPECT_EQ(back.UnmarshalBinary(Words(7, 0)).Text(), "not enough data");
}

TEST(CallStack, PushPopGet) {
  CallStack stack;
  EXPECT_EQ(stack.Pop().Err().Text(), "Nothing on stack");
  const auto e = EntryI();
  stack.Push(e);
  stack.Push(std::make_shared<StackEntry>());
  EXPECT_EQ(stack.Get(0), e);
  EXPECT_EQ(stack.Size(), 2);
  // Index 0 is the oldest entry; an index equal to the size panics, whereas popping an empty stack
  // returns an error.
  EXPECT_THROW(stack.Get(2), Panic);
  (void)stack.Pop();
  const Result<std::shared_ptr<StackEntry>> top = stack.Pop();
  ASSERT_OK(top);
  EXPECT_EQ(*top, e);
  stack.Push(e);
  stack.Clear();
  EXPECT_EQ(stack.Size(), 0);
}

TEST(CallStack, WordFormAndBadInput) {
  CallStack stack;
  EXPECT_EQ(stack.MarshalBinary(), Words{0});
  stack.Push(EntryI());
  stack.Push(EntryI());
  const Words words = stack.MarshalBinary();
  // One count word plus two entries of eight words.
  ASSERT_EQ(words.size(), 17u);

  CallStack back;
  ASSERT_OK(back.UnmarshalBinary(words));
  ASSERT_EQ(back.Size(), 2);
  EXPECT_EQ(back.Get(1)->LoopStackSize, 3);

  // The last case has nine words, so a size check that multiplied the count by 8 without minding
  // overflow would accept it.
  const Words bad[] = {
      {},
      Words(words.begin(), words.end() - 1),
      {UINT64_MAX, 0, 0, 0, 0, 0, 0, 0, 0},
      {0x2000000000000001, 0, 0, 0, 0, 0, 0, 0, 0},  // 8 times it wraps to 8
  };
  for (const Words& w : bad) {
    EXPECT_EQ(back.UnmarshalBinary(w).Text(), "not enough data") << w.size();
    // A failed read leaves the two entries from the earlier good read in place.
    EXPECT_EQ(back.Size(), 2);
  }
}

TEST(CommandState, StartsClear) {
  CommandState cs;
  EXPECT_EQ(cs.SleepCounter, 0);
  EXPECT_EQ(cs.PostSleepState, types::EntitySubState::INIT);
  EXPECT_EQ(cs.S[7].Length(), 0);
  EXPECT_FALSE(cs.B[0]);
  EXPECT_FALSE(cs.CurrentCommand);
}

}  // namespace
}  // namespace kestrodyn::interfaces
