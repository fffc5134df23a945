// The editor's and the catalog's hot paths, each beside what it is measured against: drawing a coloured page
// (goal: 1 ms) beside writing every cell of the screen once, a typed key with its undo record in 5,000 lines
// (goal: 0.5 ms), a search through 10,000 lines (goal: 5 ms), pasting 10,000 lines (goal: 200 ms), and a catalog
// pass over a folder of 2,000 files (goal: 20 ms) and over a DOS image (goal: 3 ms) beside identifying the image;
// and one poll of an open editor waiting for a key, beside bench/line_editor_bench's idle line editor.
// Nothing sleeps: the tools' waits run on a clock that only counts, and hand the closing key over.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/editor/core_edit.h"
#include "core/editor/file_catalog.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/clipboard.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/key_codes.h"
#include "core/memory/memory_map.h"
#include "core/types/packed_char.h"
#include "core/types/text_buffer.h"
#include "disk/dsk_wrapper.h"
#include "disk/image_builder.h"
#include "files/file_layer.h"
#include "hardware/test_host.h"

namespace kestrodyn::editor {
namespace {

// Counts time; a sleep with the key buffer empty hands over the key a tool waits for.
class HandOverClock final : public Clock {
 public:
  int64_t NowNanos() override { return now; }
  void Sleep(std::chrono::nanoseconds d) override {
    now += d.count();
    if (mm && key && mm->KeyBufferSize(0) == 0) mm->KeyBufferAdd(0, key);
  }
  int64_t now = 1'700'000'000'000'000'000;
  memory::MemoryMap* mm = nullptr;
  uint64_t key = 0;
};

struct Slot {
  Slot() {
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "Kestrodyn");
    files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home.string()}));
    apple2helpers::SetClock(clock);
    auto made = interpreter::NewInterpreter("main", applesoft::NewDialectApplesoft(), nullptr, *mm, 0, "apple2.yaml",
                                            &clock);
    if (!made) return;
    ent = *made;
    ent->Zero(true);
    apple2helpers::TEXTMAX(*ent);
    clock.mm = mm.get();
  }
  ~Slot() {
    ent.reset();
    files::SetLayer(nullptr);
    apple2helpers::SetClock(SystemClock());
    apple2helpers::SetClipboardReader(nullptr);
    std::filesystem::remove_all(home);
  }
  std::filesystem::path home = std::filesystem::temp_directory_path() / "kd_editor_bench";
  HandOverClock clock;
  hardware::testing::TestRoms roms;
  std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  std::shared_ptr<interpreter::Interpreter> ent;
};

std::string Lines(int n, bool coloured) {
  std::string text;
  for (int i = 0; i < n; i++) {
    if (coloured) {
      for (int c = 0; c < 8; c++) {
        text += "\xEE\x84";
        text += static_cast<char>(0x80 + (i + c) % 16);
        text += "word" + std::to_string(c) + " ";
      }
    } else {
      text += "line " + std::to_string(i) + " of the document, some text to type into";
    }
    text += "\r\n";
  }
  return text;
}

void BM_DisplayColouredPage(benchmark::State& state) {
  Slot slot;
  if (!slot.ent) return state.SkipWithError("no slot");
  auto e = NewCoreEdit(*slot.ent, "Coloured", Lines(100, true), false, true);
  for (int i = 0; i < 12; i++)
    e->RegisterCommand(memory::key::CtrlShift(static_cast<char>('A' + i)), "Hook", true, nullptr);
  for (auto _ : state) e->Display();
}
BENCHMARK(BM_DisplayColouredPage)->Unit(benchmark::kMicrosecond);

// The work of one poll of an open editor's key wait, without its 5 ms sleep: the key buffer, the restart cell, the
// lock handed over and back, the mouse. As the line editor's figure, the share of one core at 200 polls a second.
void BM_IdleEditorPoll(benchmark::State& state) {
  Slot slot;
  if (!slot.ent) return state.SkipWithError("no slot");
  auto e = NewCoreEdit(*slot.ent, "Idle", Lines(100, false), false, true);
  memory::MemoryMap& mm = *slot.mm;
  auto lock = e->Lock();
  for (auto _ : state) {
    benchmark::DoNotOptimize(mm.KeyBufferSize(0) == 0 && !mm.IntGetSlotRestart(0));
    lock.unlock();
    lock.lock();
    if (!e->ReadMouse()) e->CheckScroll();
  }
  state.counters["core_pct"] =
      benchmark::Counter(1.0 / 20000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IdleEditorPoll);

// Every cell of the screen written once: the floor a full redraw stands on.
void BM_WriteEveryCell(benchmark::State& state) {
  Slot slot;
  if (!slot.ent) return state.SkipWithError("no slot");
  types::TextBuffer& tb = apple2helpers::TEXT(*slot.ent);
  uint64_t colour = 0;
  for (auto _ : state) {
    colour = (colour + 1) & 15;
    for (int y = 0; y < types::TextBuffer::kRows; y++)
      for (int x = 0; x < types::TextBuffer::kColumns; x++)
        tb.PutValueXY(x, y, types::encodePackedCharLegacy('A' + x % 26, types::AttrNormal, colour, 0, 0, 1, 1, false));
  }
  state.counters["cells_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * types::TextBuffer::kColumns * types::TextBuffer::kRows,
      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteEveryCell)->Unit(benchmark::kMicrosecond);

void BM_TypeIntoFiveThousandLines(benchmark::State& state) {
  Slot slot;
  if (!slot.ent) return state.SkipWithError("no slot");
  auto e = NewCoreEdit(*slot.ent, "Typing", Lines(5000, false), true, false);
  e->GotoLine(2500);
  int typed = 0;
  for (auto _ : state) {
    e->CursorInsertChar('x');
    // A line never runs past the last column.
    if (++typed % 900 == 0) e->CursorHome();
  }
  state.counters["undo_records"] = static_cast<double>(e->UndoBuffer.size());
}
BENCHMARK(BM_TypeIntoFiveThousandLines)->Unit(benchmark::kMicrosecond);

void BM_SearchTenThousandLines(benchmark::State& state) {
  Slot slot;
  if (!slot.ent) return state.SkipWithError("no slot");
  auto e = NewCoreEdit(*slot.ent, "Search", Lines(10000, false) + "the needle\r\n", false, false);
  for (auto _ : state) {
    auto found = e->SearchForward("NEEDLE");
    if (found.first != 10000) state.SkipWithError("the needle was not found");
  }
}
BENCHMARK(BM_SearchTenThousandLines)->Unit(benchmark::kMillisecond);

void BM_PasteTenThousandLines(benchmark::State& state) {
  Slot slot;
  if (!slot.ent) return state.SkipWithError("no slot");
  const std::string text = Lines(10000, false);
  apple2helpers::SetClipboardReader([&text] { return Result<std::string>(text); });
  for (auto _ : state) {
    auto e = NewCoreEdit(*slot.ent, "Paste", "", true, false);
    e->Paste();
    if (e->Content.size() != 10001) state.SkipWithError("the paste lost lines");
  }
}
BENCHMARK(BM_PasteTenThousandLines)->Unit(benchmark::kMillisecond);

// One listing pass: the folder or image read and listed, its editor made, drawn once and closed.
void CatalogPass(benchmark::State& state, Slot& slot, const std::string& path) {
  slot.clock.key = memory::key::Catalog;
  FileCatalog cat(*slot.ent, FileCatalog::LauncherSettings());
  for (auto _ : state) {
    cat.path = path;
    cat.Do(0);
  }
  state.counters["entries"] = static_cast<double>(cat.recs.size());
}

void BM_CatalogFolderOfTwoThousand(benchmark::State& state) {
  Slot slot;
  if (!slot.ent) return state.SkipWithError("no slot");
  const auto dir = slot.home / "Kestrodyn/many";
  std::filesystem::create_directories(dir);
  for (int i = 0; i < 2000; i++) std::ofstream(dir / ("file" + std::to_string(i) + ".apl")) << "10 END\r";
  CatalogPass(state, slot, "local/many/");
}
BENCHMARK(BM_CatalogFolderOfTwoThousand)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> FullDOSImage() {
  disk::testing::DOSImage dos;
  for (int i = 0; i < 100; i++) dos.AddFile("FILE" + std::to_string(i), 0x00, {'x', '\r'});
  return dos.bytes;
}

void BM_CatalogDOSImage(benchmark::State& state) {
  Slot slot;
  if (!slot.ent) return state.SkipWithError("no slot");
  const std::vector<uint8_t> image = FullDOSImage();
  std::ofstream(slot.home / "Kestrodyn/full.dsk", std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  CatalogPass(state, slot, "local/full.dsk");
}
BENCHMARK(BM_CatalogDOSImage)->Unit(benchmark::kMillisecond);

void BM_IdentifyTheSameImage(benchmark::State& state) {
  const std::vector<uint8_t> image = FullDOSImage();
  for (auto _ : state) benchmark::DoNotOptimize(disk::NewDSKWrapperBin(nullptr, image, "full.dsk").Ok());
}
BENCHMARK(BM_IdentifyTheSameImage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrodyn::editor
