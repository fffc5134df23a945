#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/panic.h"
#include "core/types/token.h"
#include "core/types/token_list.h"
#include "core/types/token_vector.h"

namespace kestrodyn::types {
namespace {

TokenPtr FreshWord(int n) { return NewToken(TokenType::WORD, std::to_string(n)); }

std::vector<TokenPtr> FreshWords(int from, int to) {
  std::vector<TokenPtr> out;
  for (int i = from; i < to; i++) out.push_back(FreshWord(i));
  return out;
}

void ExpectHolds(const TokenVector& v, const std::vector<TokenPtr>& want, const std::string& where) {
  ASSERT_EQ(v.size(), want.size()) << where;
  for (size_t i = 0; i < want.size(); i++) ASSERT_EQ(v[i].get(), want[i].get()) << where << " at " << i;
}

// Lists that share a store each change in their own ways, driven at random against std::vectors: every list
// holds what its model holds after every step, whichever other list grew into, shrank from or rewrote the store.
TEST(TokenVector, SharingListsChangeIndependently) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    std::mt19937 rng(seed);
    std::vector<TokenVector> lists(1);
    std::vector<std::vector<TokenPtr>> models(1);
    int next = 0;
    for (int step = 0; step < 3000; step++) {
      const size_t k = rng() % lists.size();
      TokenVector& v = lists[k];
      std::vector<TokenPtr>& m = models[k];
      const size_t n = m.size();
      const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
      switch (rng() % 14) {
        case 0:
        case 1: {
          TokenPtr t = FreshWord(next++);
          m.push_back(t);
          v.push_back(t);
          break;
        }
        case 2:
        case 3: {
          TokenPtr t = FreshWord(next++);
          m.insert(m.begin(), t);
          v.push_front(t);
          break;
        }
        case 4:
          if (n > 0) {
            ASSERT_EQ(v.take_front().get(), m.front().get()) << where;
            m.erase(m.begin());
          }
          break;
        case 5:
          if (n > 0) {
            ASSERT_EQ(v.take_back().get(), m.back().get()) << where;
            m.pop_back();
          }
          break;
        case 6: {
          if (lists.size() >= 12) break;
          const size_t from = n > 0 ? rng() % (n + 1) : 0;
          const size_t to = from + (n > from ? rng() % (n - from + 1) : 0);
          TokenVector view = v.View(from, to);
          std::vector<TokenPtr> part(m.begin() + static_cast<std::ptrdiff_t>(from),
                                     m.begin() + static_cast<std::ptrdiff_t>(to));
          lists.push_back(std::move(view));
          models.push_back(std::move(part));
          break;
        }
        case 7: {
          if (lists.size() >= 12) break;
          TokenVector copy = v;
          lists.push_back(std::move(copy));
          models.push_back(m);
          break;
        }
        case 8:
          if (n > 0) {
            const size_t i = rng() % n;
            TokenPtr t = FreshWord(next++);
            m[i] = t;
            v.set(i, t);
          }
          break;
        case 9: {
          const size_t at = rng() % (n + 1);
          std::vector<TokenPtr> items = FreshWords(next, next + static_cast<int>(rng() % 3 + 1));
          next += static_cast<int>(items.size());
          m.insert(m.begin() + static_cast<std::ptrdiff_t>(at), items.begin(), items.end());
          v.insert(v.begin() + at, items.begin(), items.end());
          break;
        }
        case 10:
          if (n > 0) {
            const size_t from = rng() % n;
            const size_t to = from + rng() % (n - from + 1);
            m.erase(m.begin() + static_cast<std::ptrdiff_t>(from), m.begin() + static_cast<std::ptrdiff_t>(to));
            v.erase(v.begin() + from, v.begin() + to);
          }
          break;
        case 11:
          if (lists.size() > 1) {
            lists.erase(lists.begin() + static_cast<std::ptrdiff_t>(k));
            models.erase(models.begin() + static_cast<std::ptrdiff_t>(k));
          }
          break;
        case 12: {
          const size_t other = rng() % lists.size();
          lists[k] = lists[other];
          models[k] = models[other];
          break;
        }
        default:
          if (rng() % 4 == 0) {
            m.clear();
            v.clear();
          } else {
            const size_t size = rng() % (n + 3);
            m.resize(size);
            v.resize(size);
          }
          break;
      }
      for (size_t j = 0; j < lists.size(); j++) ExpectHolds(lists[j], models[j], where + " list " + std::to_string(j));
    }
  }
}

// A token stays alive while any list that shares the store still holds it; one taken off the end of a shared
// list lives on in the lists that still hold it. Those no list holds go at the latest when the last list left
// changes the store, or goes itself.
TEST(TokenVector, TokensLiveAsLongAsAListHoldsThem) {
  std::vector<std::weak_ptr<Token>> seen;
  auto v = std::make_unique<TokenVector>();
  for (int i = 0; i < 6; i++) {
    TokenPtr t = FreshWord(i);
    seen.push_back(t);
    v->push_back(std::move(t));
  }
  auto tail = std::make_unique<TokenVector>(v->View(3, 6));
  auto copy = std::make_unique<TokenVector>(*v);
  v->take_back();
  v->erase(v->begin(), v->begin() + 2);
  for (const auto& w : seen) EXPECT_FALSE(w.expired());
  copy.reset();
  v.reset();
  for (int i = 3; i < 6; i++) EXPECT_FALSE(seen[static_cast<size_t>(i)].expired()) << i;
  tail->set(0, FreshWord(99));
  for (int i = 0; i < 4; i++) EXPECT_TRUE(seen[static_cast<size_t>(i)].expired()) << i;
  for (int i = 4; i < 6; i++) EXPECT_FALSE(seen[static_cast<size_t>(i)].expired()) << i;
  tail.reset();
  for (const auto& w : seen) EXPECT_TRUE(w.expired());
}

// A list grows into the room before it in place while the store is its alone; while a view or a copy shares the
// store, growing moves the list to a store of its own, and the others never see the change.
TEST(TokenVector, OnlyAListAloneInItsStoreGrowsInPlace) {
  TokenVector list;
  for (int i = 0; i < 100; i++) list.push_front(FreshWord(i));
  const TokenPtr* at = list.data();
  list.push_front(FreshWord(100));
  EXPECT_EQ(list.data() + 1, at);
  at = list.data();
  TokenVector rest = list.View(1, list.size());
  TokenVector whole = list;
  list.push_front(FreshWord(101));
  EXPECT_NE(list.data() + 1, at);
  EXPECT_EQ(whole.data(), at);
  rest.push_front(FreshWord(200));
  whole.push_back(FreshWord(300));
  EXPECT_EQ(list[0]->Content, "101");
  EXPECT_EQ(list[1]->Content, "100");
  EXPECT_EQ(list.back()->Content, "0");
  EXPECT_EQ(rest[0]->Content, "200");
  EXPECT_EQ(rest[1]->Content, "99");
  EXPECT_EQ(whole[0]->Content, "100");
  EXPECT_EQ(whole.back()->Content, "300");
  EXPECT_EQ(list.size(), 102u);
  EXPECT_EQ(rest.size(), 101u);
  EXPECT_EQ(whole.size(), 102u);
}

// A list that takes a token holding a view of the list itself (LPUT of a list's BUTFIRST onto the list): the
// token must not go into the store the view holds, or each would keep the other alive once both are dropped.
TEST(TokenVector, AListHoldingAViewOfItselfIsFreed) {
  std::weak_ptr<Token> seen;
  {
    // Built a token at a time, the store has room after the list.
    TokenVector list;
    for (int i = 1; i <= 3; i++) list.push_back(FreshWord(i));
    ASSERT_GT(list.capacity(), list.size());
    auto rest = NewToken(TokenType::LIST, "");
    rest->List = std::make_shared<TokenList>();
    rest->List->Content = list.View(1, list.size());
    seen = rest;
    list.push_back(rest);
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(rest->List->Content.size(), 2u);
  }
  EXPECT_TRUE(seen.expired());
}

TEST(TokenVector, OutOfRangeIsRefused) {
  TokenVector v{FreshWord(1), FreshWord(2)};
  EXPECT_THROW((void)v.View(1, 3), Panic);
  EXPECT_THROW((void)v.View(2, 1), Panic);
  EXPECT_THROW((void)v.at(2), Panic);
  TokenVector none;
  EXPECT_THROW((void)none.take_front(), Panic);
  EXPECT_THROW((void)none.take_back(), Panic);
  EXPECT_TRUE(v.View(2, 2).empty());
}

// Tasks that each hold a list over one store grow it at both ends, copy it and shrink it, all at once: each
// list moves to a store of its own as it first grows, and every list holds its own tokens throughout.
TEST(TokenVector, ListsSharingAStoreChangeOnSeveralTasksAtOnce) {
  TokenVector shared;
  for (int i = 0; i < 64; i++) shared.push_back(FreshWord(i));
  std::vector<std::thread> tasks;
  std::vector<int> faults(8, 0);
  for (int task = 0; task < 8; task++) {
    tasks.emplace_back([&shared, &faults, task] {
      TokenVector mine = task % 2 == 0 ? shared : shared.View(0, shared.size());
      const std::string tag = "t" + std::to_string(task);
      for (int round = 0; round < 300; round++) {
        mine.push_front(NewToken(TokenType::WORD, tag));
        mine.push_back(NewToken(TokenType::WORD, tag));
        TokenVector copy = mine;
        copy.push_back(NewToken(TokenType::WORD, "x"));
        if (mine.front()->Content != tag || mine.back()->Content != tag) faults[static_cast<size_t>(task)]++;
        if (round % 3 == 0) {
          (void)mine.take_front();
          (void)mine.take_back();
        }
      }
      for (size_t i = 0; i < 64; i++)
        if (mine.size() < 64 || mine[i + (mine.size() - 64) / 2]->Content != std::to_string(i))
          faults[static_cast<size_t>(task)]++;
    });
  }
  for (auto& t : tasks) t.join();
  for (int task = 0; task < 8; task++) EXPECT_EQ(faults[static_cast<size_t>(task)], 0) << task;
  ASSERT_EQ(shared.size(), 64u);
  for (size_t i = 0; i < 64; i++) EXPECT_EQ(shared[i]->Content, std::to_string(i));
}

}  // namespace
}  // namespace kestrodyn::types
