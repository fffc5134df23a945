// The inline image table in a slot's cells: entries added, listed and emptied.
#include "core/types/inline_image_manager.h"

#include "base/console.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "utils/utf8.h"

namespace kestrodyn::types {

namespace {

// Keeps character-to-image pairs in a slot's interpreter cells: a count, then a fixed-size source
// string per entry, then a character code per entry. Add fills the next entry and raises the
// count, GetImage and GetMap read only entries below it, and Empty just zeroes it, leaving the old
// words in place.
constexpr uint64_t kEnd = 13;
constexpr int kCountCell = memory::cell::InlineImageTable;
constexpr int kSources = kCountCell + 1;
constexpr int kCodes = kSources + InlineImageManager::kEntries * InlineImageManager::kSourceWords;
// Ties the layout to the reserved cells: 1 count + 10 * 100 source words + 10 codes make 1011
// cells, the last being InlineImageTableEnd.
static_assert(kCodes + InlineImageManager::kEntries - 1 == memory::cell::InlineImageTableEnd);

}  // namespace

uint64_t InlineImageManager::Count() const { return M->ReadInterpreterMemory(Index, kCountCell); }

int InlineImageManager::Entries() const {
  const uint64_t n = Count();
  // Clamped while still 64 bits wide, so a huge value in the cell cannot turn negative in the
  // cast.
  return n < kEntries ? static_cast<int>(n) : kEntries;
}

void InlineImageManager::Empty() { M->WriteInterpreterMemory(Index, kCountCell, 0); }

Error InlineImageManager::Add(int character, const std::string& source) {
  const std::u32string runes = utils::DecodeUTF8(source);
  // Measured in code points, not UTF-8 bytes, since each takes one word.
  if (runes.size() > kMaxSourceLength) return Error("image source too long");
  const uint64_t n = Count();
  if (n >= kEntries) return {};
  const int k = static_cast<int>(n);
  M->WriteInterpreterMemory(Index, kCodes + k, static_cast<uint64_t>(character));
  const int at = kSources + kSourceWords * k;
  for (size_t i = 0; i < runes.size(); i++) M->WriteInterpreterMemory(Index, at + static_cast<int>(i), runes[i]);
  M->WriteInterpreterMemory(Index, at + static_cast<int>(runes.size()), kEnd);
  // The count last, so the renderer never sees a half-written entry.
  M->WriteInterpreterMemory(Index, kCountCell, n + 1);
  return {};
}

std::pair<int, std::string> InlineImageManager::GetImage(int k) const {
  if (k < 0 || k >= Entries()) return {0, ""};
  const int character = static_cast<int>(M->ReadInterpreterMemory(Index, kCodes + k));
  std::string source;
  const int at = kSources + kSourceWords * k;
  // Bounded by the entry size, so a source without its end mark cannot run into the next entry.
  for (int i = 0; i < kSourceWords; i++) {
    const uint64_t v = M->ReadInterpreterMemory(Index, at + i);
    if (v == kEnd) break;
    utils::AppendUTF8(source, static_cast<char32_t>(v));
  }
  std::string name;
  utils::AppendUTF8(name, static_cast<char32_t>(character));
  ConsoleWrite("Map entry " + name + " -> " + source + "\n");
  return {character, source};
}

std::map<int, std::string> InlineImageManager::GetMap() const {
  std::map<int, std::string> out;
  const int n = Entries();
  for (int k = 0; k < n; k++) {
    auto [character, source] = GetImage(k);
    // Entries are visited oldest first, so when a character was added twice the later source wins.
    out[character] = source;
  }
  return out;
}

}  // namespace kestrodyn::types
