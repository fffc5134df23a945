// The senders of a slot's sound mailbox: requests for the front end's sound poller, which carries each out on the
// process's one synthesizer and clears the request word.
//
//   if (Error err = plus::SendNoteStream(ent, "T120 L5 C4 E4 G4")) return err;
//
// Mailbox, from 0xF20CA of the slot's area:
//   0xF20CA  request code: 0 free; 1 instrument, 2 note stream, 3 song, 4 song stop, 5 pause, 6 resume, 7 custom tone
//   0xF20CB  count of data words
//   0xF20CC  data, one character code or byte per word, at most 32768 words (0xFA0CC, the backdrop, follows)
// A sender waits for the request word to read 0, writes the count and data, and the code last; it never waits for
// the request to be carried out.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/error.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::plus {

inline constexpr size_t kMailboxDataWords = 32768;
// How long a sender waits for the poller to take the slot's previous request.
inline constexpr int64_t kMailboxWaitNanos = 2'000'000'000;
inline const char* const kSoundDataTooLong = "SOUND DATA TOO LONG";
inline const char* const kSoundNotResponding = "SOUND OUTPUT NOT RESPONDING";

// Texts go one code point per word. A request that does not fit is "SOUND DATA TOO LONG"; a mailbox that stays busy
// for 2 s, or a wait that the slot's interrupt or restart ends, "SOUND OUTPUT NOT RESPONDING". Either way nothing is
// posted.
Error SendInstrument(interfaces::Interpretable& ent, std::string_view text);
Error SendNoteStream(interfaces::Interpretable& ent, std::string_view text);
Error SendSong(interfaces::Interpretable& ent, std::span<const uint8_t> bytes);
Error SendSongStop(interfaces::Interpretable& ent);
Error SendSongPause(interfaces::Interpretable& ent);
Error SendSongResume(interfaces::Interpretable& ent);
Error SendCustomTone(interfaces::Interpretable& ent, int64_t pitch, int64_t duration);

}  // namespace kestrodyn::plus
