// Posting to the sound mailbox: the wait for a free mailbox, bounded and ended by the slot's requests, then the
// count, the data and the request code last.
#include "core/dialect/plus/sound_mailbox.h"

#include <chrono>
#include <string>
#include <vector>

#include "base/clock.h"
#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "utils/utf8.h"

namespace kestrodyn::plus {

namespace {

// Each sender turns its input into 64-bit words and ends in Post, which writes them to the mailbox
// of the caller's slot. The request word is the handover: while it is not 0 the mailbox belongs to
// the poller, and Post looks again at this interval until it is free.
constexpr std::chrono::microseconds kPollStep{50};

Error Post(interfaces::Interpretable& ent, uint64_t code, std::span<const uint64_t> data) {
  if (data.size() > kMailboxDataWords) return Error(kSoundDataTooLong);
  memory::MemoryMap& mm = ent.GetMemoryMap();
  const int slot = SlotOf(ent);
  const int64_t base = memory::MemoryMap::MEMBASE(slot) + memory::cell::SoundMailbox;
  Clock& clock = apple2helpers::GetClock();
  // The limit counts the sleeps asked for, not measured time: 2,000,000,000 / 50,000 ns is at most
  // 40,000 sleeps. A free mailbox is used at once, even with an interrupt pending.
  for (int64_t waited = 0; mm.ReadGlobal(base) != 0; waited += std::chrono::nanoseconds(kPollStep).count()) {
    if (waited >= kMailboxWaitNanos || WaitEnded(mm, slot)) return Error(kSoundNotResponding);
    clock.Sleep(kPollStep);
  }
  mm.WriteGlobal(base + 1, data.size());
  for (size_t i = 0; i < data.size(); i++) mm.WriteGlobal(base + 2 + static_cast<int64_t>(i), data[i]);
  // Written last because a code other than 0 offers the request: any earlier, the poller could
  // read the previous request's count or data.
  mm.WriteGlobal(base, code);
  return {};
}

// The byte test only spares a hopeless decode, and Post counts the code points: 40,000 ASCII
// characters pass the 131,072-byte test and are refused there.
Error PostText(interfaces::Interpretable& ent, uint64_t code, std::string_view text) {
  // More bytes than words can never fit, whatever they decode to.
  if (text.size() > 4 * kMailboxDataWords) return Error(kSoundDataTooLong);
  const std::u32string runes = utils::DecodeUTF8(text);
  std::vector<uint64_t> words(runes.begin(), runes.end());
  return Post(ent, code, words);
}

}  // namespace

Error SendInstrument(interfaces::Interpretable& ent, std::string_view text) { return PostText(ent, 1, text); }
Error SendNoteStream(interfaces::Interpretable& ent, std::string_view text) { return PostText(ent, 2, text); }

Error SendSong(interfaces::Interpretable& ent, std::span<const uint8_t> bytes) {
  if (bytes.size() > kMailboxDataWords) return Error(kSoundDataTooLong);
  const std::vector<uint64_t> words(bytes.begin(), bytes.end());
  return Post(ent, 3, words);
}

// Without data only the count 0 and the code are written; the data words keep their old contents.
Error SendSongStop(interfaces::Interpretable& ent) { return Post(ent, 4, {}); }
Error SendSongPause(interfaces::Interpretable& ent) { return Post(ent, 5, {}); }
Error SendSongResume(interfaces::Interpretable& ent) { return Post(ent, 6, {}); }

Error SendCustomTone(interfaces::Interpretable& ent, int64_t pitch, int64_t duration) {
  // Negative values wrap to large unsigned words, -1 to 2^64 - 1; no range is checked here.
  const uint64_t words[] = {static_cast<uint64_t>(pitch), static_cast<uint64_t>(duration)};
  return Post(ent, 7, words);
}

}  // namespace kestrodyn::plus
