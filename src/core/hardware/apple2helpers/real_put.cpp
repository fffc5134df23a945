// Character output: control codes, DOS commands after Ctrl-D, output to an open DOS file, the transcript, private
// colour codes; the Real cursor family; and line input from the keyboard latch.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

#include "base/clock.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/dos_files.h"
#include "core/hardware/apple2helpers/internal.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"
#include "files/file_store.h"
#include "utils/utf8.h"

namespace kestrodyn::apple2helpers {

namespace {

// A Ctrl-D command without a line end stops growing here.
constexpr size_t kMaxDosCommand = 4096;

std::mutex filesMu;
// Whether any sink is set: until one is, a character's transcript and channel checks take no lock.
std::atomic<bool> filesSet{false};
std::shared_ptr<DOSFiles>& Files() {
  static std::shared_ptr<DOSFiles> files;
  return files;
}

using detail::TextOf;

thread_local int transcriptPauses = 0;
thread_local int screenOnly = 0;

size_t RuneCount(const std::string& s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

void RunDosCommand(Ent& ent) {
  ent.SetDosCommand(false);
  Ent* inner = &ent;
  while (auto child = inner->GetChild()) inner = child.get();
  std::string cmd = ent.GetDosBuffer();
  std::erase(cmd, '\r');
  ent.SetDosBuffer("");
  if (auto dia = inner->GetDialect()) {
    Error err = dia->ProcessDynamicCommand(*inner, cmd);
    if (!err.Ok() && !inner->HandleError()) dia->HandleException(*inner, err);
  }
  ent.SetDosBuffer("");
}

void ScreenPut(Ent& ent, types::TextBuffer& t, char32_t ch) {
  switch (ch) {
    case 4:
      ent.SetDosBuffer("");
      ent.SetDosCommand(true);
      return;
    case 6:
      ent.SetNextByteColor(true);
      return;
    case 7:
    case 135:
      Beep(ent);
      return;
    case 8:
      t.CursorLeft();
      return;
    case 9:
      t.TAB(static_cast<int>(ent.GetTabWidth()));
      return;
    case 10:
      if (ent.GetLastChar() != 13) t.LF();
      return;
    case 11:
      t.ClearToBottom();
      return;
    case 12:
      t.ClearScreen();
      return;
    case 13:
      t.LF();
      t.CR();
      return;
    case 14:
      t.Attribute = types::AttrNormal;
      return;
    case 15:
      t.Attribute = types::AttrInverse;
      return;
    case 17:
      t.Font = 5;
      t.ClearScreen();
      return;
    case 18:
      t.Font = 1;
      t.ClearScreen();
      return;
    case 24:
    case 27:
    case 0xE200:
      return;
    case 25:
      t.ClearScreenWindow();
      return;
    case 26:
    case 29:
      t.ClearToEOLWindow();
      return;
    case 28:
      t.CursorRight();
      return;
    case 136:
      t.Backspace();
      return;
    default:
      break;
  }
  if (ch >= 0xE100 && ch <= 0xE10F) {
    t.FGColor = ch - 0xE100;
  } else if (ch >= 0xE110 && ch <= 0xE11F) {
    t.BGColor = ch - 0xE110;
  } else if (ch >= 0xE120 && ch <= 0xE127) {
    t.Shade = ch - 0xE120;
  } else {
    t.Put(static_cast<int>(ch));
  }
}

// Whether RealPut of a printable character would only transcribe it, put it on the screen and note it as the
// last: no colour byte or DOS command pending, no output channel, no transcript running.
bool PutsPlainly(Ent& ent) {
  if (ent.IsNextByteColor() || ent.IsDosCommand()) return false;
  if (screenOnly == 0 && !ent.GetOutChannel().empty()) return false;
  if (transcriptPauses != 0) return true;
  auto files = GetDOSFiles();
  return !files || !files->DribbleActive();
}

// A run of printable characters, as RealPut of each in turn: the state RealPut looks at for every one cannot
// change within the run, so it is looked at once, and the screen takes the run at once.
void PutRun(Ent& ent, std::u32string_view run) {
  if (run.empty()) return;
  if (!PutsPlainly(ent)) {
    for (const char32_t ch : run) RealPut(ent, ch);
    return;
  }
  types::TextBuffer& t = TextOf(ent);
  if (ent.IsBreakable() && ent.BufferHolds(char32_t{3})) ent.SetSpeed(255);
  t.PutRun(run.data(), run.size());
  ent.SetLastChar(run.back());
}

// Decoded in place; printable characters gather into runs, and anything else goes through RealPut on its own.
void PutText(Ent& ent, std::string_view s) {
  constexpr size_t kRun = 64;
  char32_t run[kRun];
  size_t n = 0;
  for (size_t pos = 0; pos < s.size();) {
    const char32_t ch = utils::DecodeRune(s, pos);
    if (ch >= 32 && ch < 127) {
      run[n++] = ch;
      if (n < kRun) continue;
    }
    PutRun(ent, {run, n});
    n = 0;
    if (ch < 32 || ch >= 127) RealPut(ent, ch);
  }
  PutRun(ent, {run, n});
}

}  // namespace

void SetDOSFiles(std::shared_ptr<DOSFiles> files) {
  std::lock_guard lock(filesMu);
  filesSet.store(files != nullptr, std::memory_order_relaxed);
  Files() = std::move(files);
}

std::shared_ptr<DOSFiles> GetDOSFiles() {
  if (!filesSet.load(std::memory_order_relaxed)) return nullptr;
  std::lock_guard lock(filesMu);
  return Files();
}

void PutStr(Ent& ent, std::string_view s) {
  // A DOS command runs at a line feed and may change anything, the text it came in included: text that goes on past
  // one is printed from a copy.
  if (const size_t lf = s.find('\n'); lf != std::string_view::npos && lf + 1 < s.size()) {
    PutText(ent, std::string(s));
    return;
  }
  PutText(ent, s);
}

void RealPut(Ent& ent, char32_t ch) {
  types::TextBuffer& t = TextOf(ent);
  if (ent.IsBreakable() && ent.BufferHolds(char32_t{3})) ent.SetSpeed(255);
  if (ch == 10 && ent.IsDosCommand() && !ent.GetDosBuffer().empty()) {
    RunDosCommand(ent);
    return;
  }
  if (ent.IsNextByteColor()) {
    t.FGColor = ch & 15;
    ent.SetNextByteColor(false);
    return;
  }
  if (ent.IsDosCommand()) {
    if (ch == 10) {
      ent.SetDosCommand(false);
      return;
    }
    std::string buf = ent.GetDosBuffer();
    if (RuneCount(buf) < kMaxDosCommand) {
      utils::AppendUTF8(buf, ch);
      ent.SetDosBuffer(buf);
    }
    return;
  }
  if (ch == 0) return;
  const std::string channel = ent.GetOutChannel();
  if (!channel.empty() && screenOnly == 0) {
    if (ch == 4) {
      ent.SetDosCommand(true);
      ent.SetDosBuffer("");
      return;
    }
    const uint8_t byte = ch == 9 ? ',' : static_cast<uint8_t>(ch & 0xFF);
    // Split once per channel, not for every byte, on each slot's task.
    thread_local std::string lastChannel, path, file;
    if (channel != lastChannel) {
      lastChannel = channel;
      path = files::GetPath(channel);
      file = files::GetFilename(channel);
    }
    if (auto files = GetDOSFiles(); files && files->DOSPRINT(path, file, {&byte, 1})) return;
    // The file behind the channel was closed or has gone: the screen takes the output again.
    ent.SetOutChannel("");
  }
  if (transcriptPauses == 0) Transcribe(std::u32string_view(&ch, 1));
  if (ch == 4 && ent.IsIgnoreSpecial()) ch = 1058;
  ScreenPut(ent, t, ch);
  ent.SetLastChar(ch);
}

TranscriptPause::TranscriptPause() { transcriptPauses++; }
TranscriptPause::~TranscriptPause() { transcriptPauses--; }
ScreenOnly::ScreenOnly() { screenOnly++; }
ScreenOnly::~ScreenOnly() { screenOnly--; }

void Transcribe(std::u32string_view text) {
  auto files = GetDOSFiles();
  if (!files || !files->DribbleActive()) return;
  std::string bytes;
  bytes.reserve(text.size());
  for (char32_t ch : text) bytes += static_cast<char>(ch & 0xFF);
  files->DOSDRIBBLEDATA({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

std::pair<int, int> GetRealCursorPos(Ent& ent) {
  types::TextBuffer& t = TextOf(ent);
  return {t.CX, t.CY};
}

void SetRealCursorPos(Ent& ent, int x, int y) {
  types::TextBuffer& t = TextOf(ent);
  t.CX = x;
  t.CY = y;
  t.Repos();
}

std::tuple<int, int, int, int, int, int> GetRealWindow(Ent& ent) {
  types::TextBuffer& t = TextOf(ent);
  const types::TextSize f = t.Font;
  const int xs = f >= 4 && f <= 15 ? 1 << (f >> 2) : 1;
  const int ys = 1 << (f % 4);
  return {t.SX, t.SY, t.EX, t.EY, xs, ys};
}

void SetRealWindow(Ent& ent, int sx, int sy, int ex, int ey) {
  types::TextBuffer& t = TextOf(ent);
  t.SX = sx;
  t.SY = sy;
  t.EX = ex;
  t.EY = ey;
}

std::string GetCRTLine(Ent& ent) {
  ent.SetBuffer(runestring::RuneString{});
  std::u32string line;
  memory::MemoryMap& mm = ent.GetMemoryMap();
  const int slot = detail::SlotIndex(ent.GetMemIndex());
  for (;;) {
    ent.Post();
    TextShowCursor(ent);
    while (ent.GetMemory(0xC000) < 128) {
      // A restart ends the wait; the line so far is returned.
      if (mm.IntGetSlotRestart(slot)) {
        TextHideCursor(ent);
        return utils::EncodeUTF8(line);
      }
      GetClock().Sleep(std::chrono::milliseconds(10));
    }
    TextHideCursor(ent);
    int k = static_cast<int>(ent.GetMemory(0xC000) & 0x7F);
    ent.SetMemory(0xC010, 0);
    auto dia = ent.GetDialect();
    const bool upper = dia && dia->IsUpperOnly();
    if (upper && k >= 'a' && k <= 'z') k -= 32;
    if (k == 8) {
      if (!line.empty()) {
        line.pop_back();
        ent.Backspace();
        ent.PutStr(" ");
        ent.Backspace();
      }
      continue;
    }
    if (k == 10 || k == 13) {
      ent.PutStr("\r\n");
      return utils::EncodeUTF8(line);
    }
    if (!upper) {
      if (k >= 'a' && k <= 'z') {
        k -= 32;
      } else if (k >= 'A' && k <= 'Z') {
        k += 32;
      }
    }
    const char32_t typed = static_cast<char32_t>(k | 0x80);
    line += typed;
    ent.PutStr(utils::EncodeUTF8(std::u32string(1, typed)));
  }
}

}  // namespace kestrodyn::apple2helpers
