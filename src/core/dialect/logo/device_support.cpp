// The keyboard latch, the typed line and the data-file buffers of Logo's device primitives.
#include "core/dialect/logo/device_support.h"

#include <limits>

#include "base/clock.h"
#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"
#include "files/file_layer.h"
#include "runestring/rune_string.h"

namespace kestrodyn::logo {

namespace {

// Connects Logo's device primitives to the emulated keyboard and to the file layer's buffers.
// TakeKey waits on the latch and ReadTypedLine builds an echoed line from its keys. The file
// functions evaluate a name, form a key from the work folder and that name, and use the key to
// choose the reader or writer; positions are then read or moved inside WithBuffer. The current
// reader and writer are kept by the file layer, so a buffer must be chosen before ChosenPosition
// can find it.
constexpr int64_t kKeyData = 0xC000;
constexpr int64_t kKeyStrobe = 0xC010;

// The arrows, which the latch turns into control codes; every other code of 128 or more names no character.
bool Latchable(uint64_t code) { return code < 128 || (code >= 0xE000 && code <= 0xE003); }

}  // namespace

// The conversion runs on a copy, so nothing AsInteger does can reach the caller's token.
int64_t IntegerOf(const types::Token& t) { return types::Token(t).AsInteger(); }

int64_t StepsOf(int64_t n, int64_t step) {
  if (n <= 0) return 0;
  int64_t out = 0;
  // 3 steps of 10 give 30; a product too big for 64 bits becomes the largest value instead of
  // wrapping to a negative one.
  if (__builtin_mul_overflow(n, step, &out)) return std::numeric_limits<int64_t>::max();
  return out;
}

int TakeKey(interfaces::Interpretable& ent, std::chrono::milliseconds poll) {
  memory::MemoryMap& mm = ent.GetMemoryMap();
  const int slot = plus::SlotOf(ent);
  Clock& clock = apple2helpers::GetClock();
  for (;;) {
    // A key the latch cannot hold is consumed unseen, before the latch would take its low bits.
    while (mm.KeyBufferSize(slot) > 0 && !Latchable(mm.KeyBufferPeek(slot))) (void)mm.KeyBufferGet(slot);
    const uint64_t latch = ent.GetMemory(kKeyData);
    // A value wider than a byte is no latched key, so it is cleared and the loop looks again
    // without sleeping.
    if (latch > 0xFF) {
      ent.SetMemory(kKeyStrobe, 0);
      continue;
    }
    // Bit 7 says that a key is waiting: 193 is 128 + 65 and comes back as 65, the letter A. This
    // test precedes WaitEnded, so a key already there wins over an interrupt.
    if (latch >= 128) break;
    if (plus::WaitEnded(mm, slot)) return -1;
    clock.Sleep(poll);
  }
  const int code = static_cast<int>(ent.GetMemory(kKeyData) & 0x7F);
  // Clearing the strobe keeps the next call from taking the same key again.
  ent.SetMemory(kKeyStrobe, 0);
  return code;
}

std::string ReadTypedLine(interfaces::Interpretable& ent) {
  ent.SetBuffer(runestring::RuneString{});
  std::string text;
  for (;;) {
    ent.Post();
    apple2helpers::TextShowCursor(ent);
    const int code = TakeKey(ent, std::chrono::milliseconds(10));
    apple2helpers::TextHideCursor(ent);
    switch (code) {
      case -1:
        return text;
      case 3: {
        ent.SetMemory(kKeyStrobe, 0);
        ent.PutStr("\r\n");
        if (Error err = ent.HaltForBreak()) {
          if (auto d = ent.GetDialect()) d->HandleException(ent, err);
        }
        return text;
      }
      // With no text left nothing is erased, which protects the prompt and whatever else stands
      // before the line. Otherwise the blank wipes the character and the second step back returns
      // the cursor to its place.
      case 8:
        if (!text.empty()) {
          text.pop_back();
          ent.Backspace();
          ent.PutStr(" ");
          ent.Backspace();
        }
        break;
      case 10:
      case 13:
        ent.PutStr("\r\n");
        return text;
      default:
        ent.RealPut(static_cast<char32_t>(code));
        text.push_back(static_cast<char>(code));
    }
  }
}

Result<std::string> FileNameOf(interfaces::Interpretable& ent, const types::TokenList& tokens) {
  auto [value, err] = ent.GetDialect()->ParseTokensForResult(ent, tokens);
  if (err) return err;
  return value->Content;
}

std::string WorkKey(interfaces::Interpretable& ent, const std::string& name) { return ent.GetWorkDir() + "/" + name; }

Error ChooseBuffer(interfaces::Interpretable& ent, const types::TokenList& tokens, bool write) {
  auto name = FileNameOf(ent, tokens);
  if (!name) return name.Err();
  auto layer = files::Layer();
  const std::string dir = ent.GetWorkDir();
  // The mode change comes first, so a failure returns before the reader or writer is replaced.
  if (Error err = write ? layer->DOSWRITE(dir, *name, 0) : layer->DOSREAD(dir, *name, 0)) return err;
  if (write) {
    layer->SetWriter(WorkKey(ent, *name));
  } else {
    layer->SetReader(WorkKey(ent, *name));
  }
  return {};
}

Result<int64_t> ChosenPosition(bool write) {
  auto layer = files::Layer();
  // This error stands unless the callback receives a record and overwrites it.
  Result<int64_t> pos = Error("FILE NOT OPEN");
  layer->WithBuffer(write ? layer->Writer() : layer->Reader(), [&](filerecord::FileRecord* r) {
    if (r) pos = write ? r->PositionWrite : r->PositionRead;
  });
  return pos;
}

Error SetBufferPosition(interfaces::Interpretable& ent, const types::TokenList& tokens, const std::string& key) {
  if (tokens.Size() == 0) return Error("I NEED A VALUE");
  auto [value, err] = ent.GetDialect()->ParseTokensForResult(ent, tokens);
  if (err) return err;
  const int64_t p = IntegerOf(*value);
  Error out;
  files::Layer()->WithBuffer(key, [&](filerecord::FileRecord* r) {
    if (!r) {
      out = Error("FILE NOT OPEN");
      return;
    }
    const auto length = static_cast<int64_t>(r->Content.size());
    // A position equal to the length is allowed and means the end of the data.
    if (p < 0 || p > length) {
      out = Error("FILE POINTER OUT OF RANGE");
      return;
    }
    // Both positions move, whichever are in use.
    if (r->PositionRead != -1) r->PositionRead = p;
    // A position of -1 marks a direction not in use and must stay -1.
    if (r->PositionWrite != -1) r->PositionWrite = p;
    // Holds what remains after the position: 100 bytes with p at 30 leave 70.
    r->ContentSize = length - p;
  });
  return out;
}

}  // namespace kestrodyn::logo
