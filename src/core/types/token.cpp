// Tokens made and read: numbers parsed and cached, kinds tested, and their values as text, reals and integers.
#include "core/types/token.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <new>

#include "base/sanitizers.h"
#include "core/types/token_list.h"
#include "utils/number.h"

namespace kestrodyn::types {

namespace {

// Blocks of one size dropped on this thread, kept for the next made there. A block freed on another thread is
// kept by that one. Under AddressSanitizer every block goes back to the heap, so that a token used after it went
// is still caught.
template <size_t Size>
class KeptBlocks {
 public:
  KeptBlocks() = default;
  KeptBlocks(const KeptBlocks&) = delete;
  KeptBlocks& operator=(const KeptBlocks&) = delete;
  ~KeptBlocks() {
    while (count_ > 0) ::operator delete(blocks_[--count_]);
    closed_ = true;
  }
  void* Take() { return count_ > 0 ? blocks_[--count_] : nullptr; }
  // False when full, or when the thread's blocks have gone (a token dropped as the thread ends).
  bool Keep(void* block) {
    if (closed_ || count_ == kKept) return false;
    blocks_[count_++] = block;
    return true;
  }

 private:
#if defined(KESTRODYN_ASAN)
  static constexpr size_t kKept = 0;
#else
  static constexpr size_t kKept = 256;
#endif
  void* blocks_[kKept > 0 ? kKept : 1];
  size_t count_ = 0;
  bool closed_ = false;
};

template <size_t Size>
thread_local KeptBlocks<Size> keptBlocks;

// What allocate_shared draws a token and its count from.
template <class T>
struct BlockAllocator {
  using value_type = T;
  BlockAllocator() = default;
  template <class U>
  BlockAllocator(const BlockAllocator<U>&) {}  // NOLINT: rebinding is implicit by design
  T* allocate(size_t n) {
    if (n == 1)
      if (void* block = keptBlocks<sizeof(T)>.Take()) return static_cast<T*>(block);
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) {
    if (n == 1 && keptBlocks<sizeof(T)>.Keep(p)) return;
    ::operator delete(p);
  }
  template <class U>
  bool operator==(const BlockAllocator<U>&) const {
    return true;
  }
};

// The floor, saturated at the ends of the 64-bit range; NaN, which is no number, is 0.
int64_t FloorToInt(double v) {
  if (std::isnan(v)) return 0;
  const double f = std::floor(v);
  if (f >= 0x1p63) return std::numeric_limits<int64_t>::max();
  if (f < -0x1p63) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(f);
}

}  // namespace

TokenPtr MakeToken() { return std::allocate_shared<Token>(BlockAllocator<Token>()); }

TokenPtr MakeToken(const Token& copy) { return std::allocate_shared<Token>(BlockAllocator<Token>(), copy); }

TokenPtr NewToken(TokenType type, std::string content) {
  auto t = MakeToken();
  if (content.empty() && (type == TokenType::NUMBER || type == TokenType::INTEGER)) content = "0";
  t->Content = std::move(content);
  t->Type = type;
  return t;
}

TokenPtr NewNumberToken(TokenType type, std::string content, double value) {
  TokenPtr t = NewToken(type, std::move(content));
  t->Number = value;
  t->HasNumber = true;
  return t;
}

double Token::ParseContent() const { return utils::StrToFloat64(Content); }

void Token::CacheNumber() {
  if (Type != TokenType::NUMBER && Type != TokenType::INTEGER) return;
  Number = ParseContent();
  HasNumber = true;
}

bool Token::IsIn(std::span<const TokenType> types) const {
  return std::find(types.begin(), types.end(), Type) != types.end();
}

bool Token::IsNumeric() const {
  return Type == TokenType::INTEGER || Type == TokenType::NUMBER || Type == TokenType::BOOLEAN;
}

TokenPtr Token::SubListAsToken(int start, int end) const {
  auto t = MakeToken();
  t->Content = Content;
  t->Type = TokenType::LIST;
  if (List) {
    t->List = std::make_shared<TokenList>(List->SubList(start, end));
  } else {
    t->List = std::make_shared<TokenList>();
    t->List->Open = true;
  }
  return t;
}

std::string Token::AsString() const { return Type == TokenType::STRING ? "\"" + Content + "\"" : Content; }

double Token::AsNumeric() const {
  switch (Type) {
    case TokenType::STRING:
      return std::floor(utils::StrToFloat64(Content));
    case TokenType::INTEGER:
      return std::floor(Parsed());
    case TokenType::NUMBER:
      return Parsed();
    case TokenType::BOOLEAN:
      if (Content == "true" || Content == "yes") return 1;
      return utils::StrToFloat64(Content) != 0 ? 1 : 0;
    default:
      return 0;
  }
}

int64_t Token::AsInteger() {
  if (Type == TokenType::STRING) return Content.empty() ? 0 : 1;
  if (Content.empty()) Content = "0";
  return FloorToInt(Parsed());
}

double Token::AsFloat() const {
  if (Type == TokenType::STRING) return Content.empty() ? 0 : 1;
  return Parsed();
}

double Token::AsExtended() const { return Parsed(); }

}  // namespace kestrodyn::types
