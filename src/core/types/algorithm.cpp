// A program's line map: lines put and removed under a new generation, the sorted line numbers, the neighbours of a
// line, and the listing and checksum of the whole program.
#include "core/types/algorithm.h"

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>

#include "base/panic.h"
#include "base/str_printf.h"

namespace kestrodyn::types {

int AlgorithmKeys::IndexOf(int64_t value) const {
  const auto it = std::find(begin(), end(), value);
  return it == end() ? -1 : static_cast<int>(it - begin());
}

uint64_t AlgorithmHolder::NewGeneration() {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

Algorithm::Algorithm() : C(std::make_shared<AlgorithmHolder>()) {}

void Algorithm::Put(int64_t number, Line line) {
  (*C)[number] = std::move(line);
  C->Changed();
  Changed = true;
}

void Algorithm::Remove(int64_t number) {
  C->erase(number);
  C->Changed();
  Changed = true;
}

std::pair<const Line&, bool> Algorithm::Get(int64_t number) const {
  static const Line empty;
  const auto it = C->find(number);
  if (it == C->end()) return {empty, false};
  return {it->second, true};
}

const AlgorithmKeys& Algorithm::GetSortedKeys() {
  if (Changed) {
    keys_.clear();
    keys_.reserve(C->size());
    for (const auto& [number, line] : *C) keys_.push_back(number);
    Changed = false;
  }
  return keys_;
}

int64_t Algorithm::GetLowIndex() {
  Changed = true;
  const AlgorithmKeys& keys = GetSortedKeys();
  return keys.empty() ? -1 : keys.front();
}

int64_t Algorithm::GetHighIndex() {
  Changed = true;
  const AlgorithmKeys& keys = GetSortedKeys();
  return keys.empty() ? -1 : keys.back();
}

int64_t Algorithm::PrevAfter(int64_t number) const {
  const auto it = C->lower_bound(number);
  return it == C->begin() ? -1 : std::prev(it)->first;
}

int64_t Algorithm::NextAfter(int64_t number) const {
  const auto it = C->upper_bound(number);
  return it == C->end() ? -1 : it->first;
}

namespace {

// Token types that get a blank before them in a listing.
bool SpacedInListing(TokenType t) {
  switch (t) {
    case TokenType::STRING:
    case TokenType::NUMBER:
    case TokenType::KEYWORD:
    case TokenType::FUNCTION:
    case TokenType::LOGIC:
    case TokenType::OPERATOR:
    case TokenType::ASSIGNMENT:
    case TokenType::COMPARITOR:
    case TokenType::OBRACKET:
    case TokenType::CBRACKET:
    case TokenType::VARIABLE:
      return true;
    default:
      return false;
  }
}

void ListStatement(std::string& out, const Statement& s) {
  const std::size_t start = out.size();
  for (const TokenPtr& t : s.Content) {
    if (SpacedInListing(t->Type) && out.size() > start && out.back() != ' ') out += ' ';
    if (t->Type == TokenType::STRING) {
      out += '"';
      out += t->Content;
      out += '"';
    } else {
      out += t->Content;
    }
  }
}

}  // namespace

std::string Algorithm::String() const {
  // Every stored number lies between the lowest and the highest, so walking
  // the stored lines in order lists the same as counting through the range.
  std::string out;
  if (C->empty() || C->begin()->first < 0) return out;
  for (const auto& [number, line] : *C) {
    out += std::to_string(number);
    out += "  ";
    const std::size_t start = out.size();
    for (const Statement& s : line) {
      if (out.size() > start) out += " : ";
      ListStatement(out, s);
    }
    out += "\r\n";
  }
  return out;
}

std::string Algorithm::Checksum() const {
  const std::string listing = String();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(listing.data(), listing.size(), digest, &length, EVP_md5(), nullptr) != 1) {
    throw Panic("MD5 digest unavailable");
  }
  std::string hex;
  for (unsigned int i = 0; i < length; i++) hex += StrPrintf("%02x", digest[i]);
  return hex;
}

}  // namespace kestrodyn::types
