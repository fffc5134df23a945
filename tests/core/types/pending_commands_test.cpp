// Commands waiting in a call frame: taken one at a time, in list order, copy after copy, whatever the count.
#include "core/types/pending_commands.h"

#include <gtest/gtest.h>

#include "core/types/prepared_form.h"

#include <string>
#include <vector>

namespace kestrodyn::types {
namespace {

// "print" and "fd" are command words, "sq" a procedure, anything else an input.
TokenListPtr List(std::initializer_list<const char*> words, bool open = false) {
  auto l = std::make_shared<TokenList>();
  for (const char* w : words) {
    const std::string s = w;
    // The type decides where a list is cut: a command word or procedure starts a new command, and
    // a WORD joins the one before it.
    const TokenType t = s == "print" || s == "fd" ? TokenType::KEYWORD
                        : s == "sq"              ? TokenType::DYNAMICKEYWORD
                                                 : TokenType::WORD;
    l->Push(NewToken(t, s));
  }
  l->Open = open;
  return l;
}

// Joins the tokens of each taken command with spaces. The limit is tested before Take, so stopping
// there leaves the next command in the queue and a huge count cannot keep the loop running.
std::vector<std::string> Drain(PendingCommands& p, size_t limit = 100) {
  std::vector<std::string> out;
  while (out.size() < limit) {
    const auto cmd = p.Take();
    if (!cmd) break;
    std::string text;
    for (const auto& t : cmd->Content) text += (text.empty() ? "" : " ") + t->Content;
    out.push_back(text);
  }
  return out;
}

TEST(PendingCommands, TakesCommandsInOrderCopyAfterCopy) {
  PendingCommands p;
  p.PushFront(List({"print", "z"}), 1);
  // Pushed last, so taken first: both copies of this list run out before "print z" is reached.
  p.PushFront(List({"print", "a", "sq", "1"}), 2);
  EXPECT_EQ(p.Segments(), 2u);
  EXPECT_EQ(Drain(p), (std::vector<std::string>{"print a", "sq 1", "print a", "sq 1", "print z"}));
  EXPECT_TRUE(p.Empty());
}

TEST(PendingCommands, AnInnerListGoesAheadOfTheRestOfTheOuter) {
  PendingCommands p;
  p.PushFront(List({"fd", "1", "print", "o"}), 2);
  // Takes "fd 1" of the first copy, so the outer list is stopped in the middle when the inner one
  // arrives. Its "print o" must wait for both inner copies, and its second copy then starts again
  // from "fd 1".
  ASSERT_TRUE(p.Take());
  p.PushFront(List({"print", "i"}), 2);
  EXPECT_EQ(Drain(p), (std::vector<std::string>{"print i", "print i", "print o", "fd 1", "print o"}));
}

TEST(PendingCommands, AFormKeptForACommandComesBackWithItsNextCopy) {
  PendingCommands p;
  p.PushFront(List({"print", "a", "fd", "1"}), 3);
  const auto first = p.Take();
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->Prepared);
  EXPECT_TRUE(first->IsOpen());
  const auto form = std::make_shared<PreparedForm>(*first, 7);
  first->Prepared = form;
  const auto fd = p.Take();  // fd 1: a command of its own, with no form yet
  ASSERT_TRUE(fd);
  EXPECT_FALSE(fd->Prepared);
  const auto again = p.Take();
  ASSERT_TRUE(again);
  // Compares pointers: the second copy hands out the very same command object, which is how the
  // form stored on it is still there.
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->Prepared, form);
  EXPECT_TRUE(again->Prepared->Fits(*again, 7));
  EXPECT_EQ(again->Content.size(), 2u);
}

TEST(PendingCommands, ACommandIsCutAgainWhenItsSharedListChanged) {
  // The list handed out first is left as it was: it may still be running.
  auto shared = List({"print", "a", "fd", "1"});
  PendingCommands p;
  p.PushFront(shared, 2);
  const auto first = p.Take();
  ASSERT_TRUE(first);
  ASSERT_TRUE(p.Take());
  // Replaces "a" after the whole first copy was taken, so the command kept for reuse no longer
  // matches the list. The second copy must give a new object reading "print b".
  shared->Content.set(1, NewToken(TokenType::WORD, "b"));
  const auto changed = p.Take();
  ASSERT_TRUE(changed);
  EXPECT_NE(changed, first);
  EXPECT_EQ(changed->Content[1]->Content, "b");
  EXPECT_EQ(first->Content[1]->Content, "a");
}

TEST(PendingCommands, ACommandEndsWithItsCopy) {
  // Leading inputs of the next copy are not taken as more inputs of the last command.
  PendingCommands p;
  // The leading "1" has no command word before it and is a command by itself. If cutting ran on
  // past the end of a copy, the first "print x" would come out as "print x 1".
  p.PushFront(List({"1", "print", "x"}), 2);
  EXPECT_EQ(Drain(p), (std::vector<std::string>{"1", "print x", "1", "print x"}));
}

TEST(PendingCommands, CountsAndListsThatQueueNothing) {
  PendingCommands p;
  // A zero count, a negative count, a list without tokens and a null list are each dropped at the
  // push, so Empty() and Take() agree that nothing waits.
  p.PushFront(List({"print", "x"}), 0);
  p.PushFront(List({"print", "x"}), -5);
  p.PushFront(List({}), 3);
  p.PushFront(nullptr, 3);
  EXPECT_TRUE(p.Empty());
  EXPECT_FALSE(p.Take());
}

TEST(PendingCommands, AHugeCountIsOneSegmentAndClearEmptiesAll) {
  PendingCommands p;
  // The count is kept as a number and not as copies, so the queue holds two segments here.
  // Draining five uses up both "fd 1" and three of the prints, which leaves one segment.
  p.PushFront(List({"print", "x"}), 1'000'000'000'000'000);
  p.PushFront(List({"fd", "1"}), 2);
  EXPECT_EQ(p.Segments(), 2u);
  EXPECT_EQ(Drain(p, 5), (std::vector<std::string>{"fd 1", "fd 1", "print x", "print x", "print x"}));
  EXPECT_EQ(p.Segments(), 1u);
  p.Clear();
  EXPECT_TRUE(p.Empty());
}

TEST(PendingCommands, AnOpenListIsQueuedAsItWas) {
  auto open = List({"print", "a"}, true);
  auto closed = List({"print", "b"});
  PendingCommands p;
  p.PushFront(open, 1);
  p.PushFront(closed, 1);
  // An open list can still grow, so the queue must hold its own copy: "late" does not show up in
  // "print a". The closed list is shared instead, which the pointer comparison below confirms.
  open->Push(NewToken(TokenType::WORD, "late"));
  bool shared = false;
  p.ForEach([&](const PendingCommands::Segment& s) { shared = shared || s.list == closed; });
  EXPECT_TRUE(shared);
  EXPECT_EQ(Drain(p), (std::vector<std::string>{"print b", "print a"}));
}

TEST(PendingCommands, SegmentsReadBackAreChecked) {
  PendingCommands p;
  // Here at is the token where the next command starts and must lie inside the list: 2 is already
  // past the end of two tokens. left counts the copies to go, the current one included, and must
  // be at least 1.
  EXPECT_FALSE(p.PushBack({.list = List({"print", "x"}), .at = 2, .left = 1}));
  EXPECT_FALSE(p.PushBack({.list = List({"print", "x"}), .at = 0, .left = 0}));
  EXPECT_FALSE(p.PushBack({.list = nullptr, .at = 0, .left = 1}));
  // Starting at token 2 with two copies left gives "print b" to finish the current copy, then one
  // full copy. PushBack appends, so "fd 9" comes last.
  EXPECT_TRUE(p.PushBack({.list = List({"print", "a", "print", "b"}), .at = 2, .left = 2}));
  EXPECT_TRUE(p.PushBack({.list = List({"fd", "9"}), .at = 0, .left = 1}));
  EXPECT_EQ(Drain(p), (std::vector<std::string>{"print b", "print a", "print b", "fd 9"}));
}

}  // namespace
}  // namespace kestrodyn::types
