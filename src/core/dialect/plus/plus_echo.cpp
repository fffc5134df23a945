// @system.echo: lines of a file, pages and pauses, each character paced by the slot's speed.
#include "core/dialect/plus/plus_echo.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "base/clock.h"
#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"
#include "files/file_store.h"
#include "files/path.h"
#include "utils/text.h"
#include "utils/utf8.h"

namespace kestrodyn::plus {

namespace {

constexpr char32_t kColourPrefix = 6;
constexpr char32_t kDosPrefix = 4;
// How often a pause looks at the keyboard.
constexpr auto kKeyPoll = std::chrono::milliseconds(5);

// The file's text cut into lines at CR and LF, except one right after the colour prefix; empty lines are dropped.
std::vector<std::u32string> Lines(const std::u32string& text) {
  std::vector<std::u32string> lines;
  std::u32string line;
  char32_t prev = ' ';
  for (char32_t c : text) {
    if ((c == 13 || c == 10) && prev != kColourPrefix) {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
    } else {
      line += c;
    }
    prev = c;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// Whether the slot is to leave the echo: a break while breaks count, the catalog key or a restart.
bool Ended(interfaces::Interpretable& ent) {
  if (WaitEnded(ent.GetMemoryMap(), SlotOf(ent))) return true;
  auto dialect = ent.GetDialect();
  return ent.IsBreakable() && dialect && dialect->HasCBreak(ent);
}

// Writes the text through the character output, waiting delay after each character; false when the slot ends it.
bool Echo(interfaces::Interpretable& ent, const std::u32string& text, int64_t delay) {
  Clock& clock = apple2helpers::GetClock();
  for (char32_t c : text) {
    if (c != kDosPrefix) apple2helpers::RealPut(ent, c);
    if (delay == 0) continue;
    if (Ended(ent)) return false;
    clock.Sleep(std::chrono::microseconds(delay));
  }
  return true;
}

// Shows "(press a key)" and waits until the keyboard register holds a key; false when the slot ends the wait.
bool Pause(interfaces::Interpretable& ent) {
  ent.PutStr("(press a key)");
  ent.SetMemory(0xC010, 0);
  while (ent.GetMemory(0xC000) < 128) {
    if (Ended(ent)) return false;
    apple2helpers::GetClock().Sleep(kKeyPoll);
  }
  return true;
}

}  // namespace

int64_t EchoDelayMicros(int64_t speed) {
  const int64_t s = std::clamp<int64_t>(speed, 1, 256);
  if (s >= 255) return 0;
  return static_cast<int64_t>(1'000'000.0 / (2.0 - 128.0 * std::log((256.0 - static_cast<double>(s)) / 256.0)));
}

PlusEcho::PlusEcho() {
  Name = "ECHO";
  Named(*this, {{"filename", types::NewToken(types::TokenType::STRING, "")},
                {"pageclear", types::NewToken(types::TokenType::NUMBER, "0")}});
  Stack->Open = true;
}

Error PlusEcho::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  Stack->Clear();
  interfaces::Interpretable* ent = GetEntity();
  if (!ent || Query) {
    PushNumber(*this, 1);
    return {};
  }
  const std::string path = Value(*this, "filename")->Content;
  const int64_t pageclear = Value(*this, "pageclear")->AsInteger();
  auto file = files::ReadBytesViaProvider(files::GetPath(path), files::GetFilename(path));
  // The 0 is the program's only sign of a file that cannot be read.
  if (!file) {
    PushNumber(*this, 0);
    return {};
  }
  const std::vector<uint8_t>& bytes = file->Content;
  const std::string text = utils::Unescape({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  const std::vector<std::u32string> lines = Lines(utils::DecodeUTF8(text));

  if (pageclear == 1) apple2helpers::Clearscreen(*ent);
  const int64_t rows = apple2helpers::GetActualRows(*ent);
  const int64_t delay = EchoDelayMicros(ent->GetSpeed());
  const std::u32string lineEnd = U"\r\n";
  for (size_t i = 0; i < lines.size(); i++) {
    // A window less than a row high has no pages to pause at.
    if (rows > 0 && static_cast<int64_t>(i % static_cast<size_t>(rows)) == rows - 1) {
      if (pageclear != 2 && !Pause(*ent)) break;
      if (pageclear == 1) {
        apple2helpers::Clearscreen(*ent);
      } else if (ent->GetCursorX() != 0 && !Echo(*ent, lineEnd, delay)) {
        break;
      }
    }
    if (!Echo(*ent, lines[i], delay)) break;
    if (ent->GetCursorX() != 0 && i + 1 < lines.size() && !Echo(*ent, lineEnd, delay)) break;
  }
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
