// Extension-command hot paths, each beside what it is measured against: @mem.poke and @mem.peek statements per
// second against POKE and PEEK (goal: within 2x), posting a full 32768-word sound request (goal: 0.5 ms),
// @mem.range over a whole slot area against single word reads (goal: 20 ms), registering every Applesoft key
// against building the dialect (goal: 1 ms), PRINT into a file opened by @dos.write against one opened by Ctrl-D
// WRITE (goal: 1 MB/s, 48 KB under 50 ms), @dos.dir of 2,000 files against ls (goal: 50 ms), @asm.build of 2,000
// lines against ca65 and ld65 on the same source (goal: 50 ms), @image.draw of a 280 x 192 picture by each method
// (goal: 30 ms, beside the 2 s or so a real machine takes to load a hi-res screen from disk), @font.colrot over the
// whole text screen (goal: 0.5 ms, as palette cycling runs every 16.7 ms frame). The screen commands: @gfx.cubeplot
// on a map of 8,000 voxels (goal: 100 us; also a plot that moves most of the list) and an 80-voxel @gfx.cubeline
// (goal: one 16.7 ms frame), @textdraw.print of 40 characters at scale 1 and 8 x 8 (goals: 1 ms, 10 ms),
// @system.echo of 64 KB at full speed (goal: 50 ms) and wrap of 1 MB (goal: 10 ms). Nothing sleeps: waits only move a wake-up time.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/clock.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/dialect.h"
#include "core/dialect/plus/plus_assemble.h"
#include "core/dialect/plus/plus_cube_line.h"
#include "core/dialect/plus/plus_cube_plot.h"
#include "core/dialect/plus/plus_dir.h"
#include "core/dialect/plus/plus_echo.h"
#include "core/dialect/plus/plus_mem_range.h"
#include "core/dialect/plus/plus_png2hgr.h"
#include "core/dialect/plus/plus_rot_pal.h"
#include "core/dialect/plus/plus_text_draw_print.h"
#include "core/dialect/plus/plus_text_wrap.h"
#include "core/dialect/plus/registry.h"
#include "core/dialect/plus/sound_mailbox.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/graphics_text.h"
#include "core/types/cube_map.h"
#include "core/types/vector_buffer.h"
#include "files/file_store.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "disk/image_builder.h"
#include "files/file_layer.h"
#include "hardware/test_host.h"
#include "runestring/rune_string.h"
#include "utils/files.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace kestrodyn::plus {
namespace {

struct Slot {
  hardware::testing::TestRoms roms;
  std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  std::shared_ptr<applesoft::DialectApplesoft> dialect = applesoft::NewDialectApplesoft();
  std::shared_ptr<interpreter::Interpreter> ent;

  bool Make(benchmark::State& state) {
    auto made = interpreter::NewInterpreter("main", dialect, nullptr, *mm, 0, "apple2.yaml");
    if (!made) {
      state.SkipWithError(made.Err().Text().c_str());
      return false;
    }
    ent = *made;
    ent->Zero(true);
    return true;
  }
};

// One statement dispatched over and over, as the Applesoft benchmark runs its statements.
// The word at 768 starts as preset; afterwards it, and the variable A, must read 1.
void RunStatement(benchmark::State& state, const std::string& text, uint64_t preset) {
  Slot slot;
  if (!slot.Make(state)) return;
  slot.mm->WriteInterpreterMemory(0, 768, preset);
  const auto tokens = slot.dialect->Tokenize(runestring::Cast(text));
  tokens->Open = true;
  auto code = std::make_shared<types::Algorithm>();
  auto pc = std::make_shared<types::CodeRef>(types::CodeRef{.Line = 10});
  int64_t statements = 0;
  for (auto _ : state) {
    for (int n = 0; n < 1000; n++) {
      if (Error err = slot.dialect->ExecuteDirectCommand(*tokens, *slot.ent, code, pc)) {
        state.SkipWithError(err.Text().c_str());
        return;
      }
    }
    statements += 1000;
  }
  auto [a, err] = slot.dialect->ParseTokensForResult(*slot.ent, *slot.dialect->Tokenize(runestring::Cast("A")));
  const bool peeked = !err && a && a->Content == "1";
  if (slot.mm->ReadInterpreterMemory(0, 768) != 1 || (preset == 1 && !peeked))
    state.SkipWithError("the statement did not do its work");
  state.counters["statements_per_s"] =
      benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kIsRate);
}

void BM_Poke(benchmark::State& state) { RunStatement(state, "POKE 768,1", 0); }
BENCHMARK(BM_Poke);
void BM_PlusPoke(benchmark::State& state) { RunStatement(state, "@mem.poke{768,1}", 0); }
BENCHMARK(BM_PlusPoke);
void BM_Peek(benchmark::State& state) { RunStatement(state, "A=PEEK(768)", 1); }
BENCHMARK(BM_Peek);
void BM_PlusPeek(benchmark::State& state) { RunStatement(state, "A=@mem.peek{768}", 1); }
BENCHMARK(BM_PlusPeek);

void BM_PostFullSoundRequest(benchmark::State& state) {
  Slot slot;
  if (!slot.Make(state)) return;
  const std::string text(kMailboxDataWords, 'C');
  for (auto _ : state) {
    if (Error err = SendNoteStream(*slot.ent, text)) {
      state.SkipWithError(err.Text().c_str());
      return;
    }
    // The poller's part: the mailbox freed for the next request.
    slot.mm->WriteGlobal(memory::cell::SoundMailbox, 0);
  }
}
BENCHMARK(BM_PostFullSoundRequest)->Unit(benchmark::kMicrosecond);

void BM_MemRangeWholeArea(benchmark::State& state) {
  Slot slot;
  if (!slot.Make(state)) return;
  PlusMemRange range;
  range.SetEntity(slot.ent.get());
  for (auto _ : state) {
    types::TokenList args;
    for (const char* v : {"0", "1048576", "-12345"}) args.Push(types::NewToken(types::TokenType::NUMBER, v));
    (void)range.FunctionExecute(args);
    if (range.GetStack()->Pop()->Content != "0") state.SkipWithError("found a word that is not there");
  }
}
BENCHMARK(BM_MemRangeWholeArea)->Unit(benchmark::kMillisecond);

// What the search costs per word, beside the memory map's own read.
void BM_ReadWord(benchmark::State& state) {
  Slot slot;
  if (!slot.Make(state)) return;
  uint64_t sum = 0;
  int a = 0;
  for (auto _ : state) {
    sum += slot.mm->ReadInterpreterMemory(0, a);
    a = (a + 1) & 0xFFFFF;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ReadWord);

void BM_RegisterApplesoftKeys(benchmark::State& state) {
  for (auto _ : state) {
    dialect::Dialect d;
    Register(d, kApplesoft);
    benchmark::DoNotOptimize(d.ShadowPlusFunctions.Content.size());
  }
}
BENCHMARK(BM_RegisterApplesoftKeys)->Unit(benchmark::kMicrosecond);

void BM_NewApplesoftDialect(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(applesoft::NewDialectApplesoft());
}
BENCHMARK(BM_NewApplesoftDialect)->Unit(benchmark::kMicrosecond);

// A user folder of the benchmark's own, as the process's file layer.
struct BenchHome {
  std::filesystem::path home = std::filesystem::temp_directory_path() / "kd_plus_bench_home";
  BenchHome() {
    std::filesystem::remove_all(home);
    files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home.string()}));
  }
  ~BenchHome() {
    (void)files::Layer()->DOSCLOSEALL();
    files::SetLayer(nullptr);
    std::filesystem::remove_all(home);
  }
};

// 1 MiB per iteration: 4096 PRINTs of a 255-character string and its CR, into a file the lines open.
void PrintIntoFile(benchmark::State& state, const std::vector<std::string>& open, const std::string& close) {
  BenchHome home;
  Slot slot;
  if (!slot.Make(state)) return;
  slot.ent->SetWorkDir("/local/");
  auto code = std::make_shared<types::Algorithm>();
  auto pc = std::make_shared<types::CodeRef>(types::CodeRef{.Line = 10});
  auto run = [&](const std::string& text) {
    const auto tokens = slot.dialect->Tokenize(runestring::Cast(text));
    tokens->Open = true;
    return slot.dialect->ExecuteDirectCommand(*tokens, *slot.ent, code, pc);
  };
  (void)run("D$ = CHR$(4)");
  (void)run("A$ = \"" + std::string(255, 'X') + "\"");
  const auto print = slot.dialect->Tokenize(runestring::Cast("PRINT A$"));
  print->Open = true;
  constexpr int kPrints = 4096;
  for (auto _ : state) {
    for (const std::string& statement : open) {
      if (Error err = run(statement)) {
        state.SkipWithError(err.Text().c_str());
        return;
      }
    }
    if (slot.ent->GetOutChannel().empty()) {
      state.SkipWithError("no channel");
      return;
    }
    for (int n = 0; n < kPrints; n++) (void)slot.dialect->ExecuteDirectCommand(*print, *slot.ent, code, pc);
    (void)run(close);
  }
  const auto size = std::filesystem::file_size(home.home / "Kestrodyn" / "bench.dat");
  if (size != kPrints * 257u) state.SkipWithError(("the file holds " + std::to_string(size) + " bytes").c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPrints * 257);
}

void BM_PrintThroughDosWrite(benchmark::State& state) {
  PrintIntoFile(state, {"@dos.open{\"bench.dat\"}", "@dos.write{\"bench.dat\"}"}, "@dos.close{\"bench.dat\"}");
}
BENCHMARK(BM_PrintThroughDosWrite)->Unit(benchmark::kMillisecond);
void BM_PrintThroughCtrlDWrite(benchmark::State& state) {
  PrintIntoFile(state, {"PRINT D$;\"OPEN BENCH\"", "PRINT D$;\"WRITE BENCH\""}, "PRINT D$;\"CLOSE BENCH\"");
}
BENCHMARK(BM_PrintThroughCtrlDWrite)->Unit(benchmark::kMillisecond);

// A named command run in statement form on one STRING value.
void RunNamed(benchmark::State& state, dialect::CoreFunction& fn, interfaces::Interpretable& ent,
              const std::string& value) {
  fn.SetEntity(&ent);
  types::TokenList args;
  args.Push(types::NewToken(types::TokenType::STRING, value));
  for (auto _ : state) {
    if (Error err = fn.FunctionExecute(args)) {
      state.SkipWithError(err.Text().c_str());
      return;
    }
  }
}

void Make2000Files(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  for (int i = 0; i < 2000; i++) std::ofstream(dir / ("file" + std::to_string(i) + ".txt")) << i;
}

// @dos.dir of a folder of the user folder, from /local.
void ListFolder(benchmark::State& state, const std::string& name) {
  Slot slot;
  if (!slot.Make(state)) return;
  slot.ent->SetWorkDir("/local/");
  PlusDir list;
  RunNamed(state, list, *slot.ent, name);
}

void BM_DosDir2000Files(benchmark::State& state) {
  BenchHome home;
  Make2000Files(home.home / "Kestrodyn" / "many");
  ListFolder(state, "many");
}
BENCHMARK(BM_DosDir2000Files)->Unit(benchmark::kMillisecond);

// The same listing from inside a zip archive of 2,000 members, which the layer mounts as a folder.
void BM_DosDirZipOf2000(benchmark::State& state) {
  BenchHome home;
  std::filesystem::create_directories(home.home / "Kestrodyn");
  const std::string path = (home.home / "Kestrodyn" / "many.zip").string();
  int zerr = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
  static const char kByte[] = "x";
  for (int i = 0; za && i < 2000; i++)
    zip_file_add(za, ("file" + std::to_string(i) + ".txt").c_str(), zip_source_buffer(za, kByte, 1, 0), 0);
  if (!za || zip_close(za) != 0) {
    state.SkipWithError("no zip archive made");
    return;
  }
  ListFolder(state, "many.zip");
}
BENCHMARK(BM_DosDirZipOf2000)->Unit(benchmark::kMillisecond);

// The same listing from a folder of an 800 KB ProDOS disk (in block order) mounted in drive 0: 2,000 empty files, whose entries
// fill 154 directory blocks.
void BM_DosDirDiskOf2000(benchmark::State& state) {
  BenchHome home;
  disk::testing::ProDOSImage image(1600);
  const int folder = image.AddDirectory(disk::testing::ProDOSImage::kVolume, "MANY");
  for (int i = 0; i < 2000; i++) image.AddEntry(folder, "FILE" + std::to_string(i), 1, 0x04, 0, 0);
  auto layer = files::Layer();
  Result<std::string> volume = Error("not written");
  if (!layer->WriteBytesViaProvider("local", "many.po", image.ProDOSOrdered()))
    volume = layer->MountDSKImage("local", "many.po", 0);
  if (!volume.Ok()) {
    state.SkipWithError(volume.Err().Text().c_str());
    return;
  }
  if (layer->ReadDirViaProvider("disk0/many", "*.*").Files.size() != 2000) {
    state.SkipWithError("the disk's folder does not list its 2,000 files");
    return;
  }
  Slot slot;
  if (!slot.Make(state)) return;
  slot.ent->SetWorkDir(*volume);
  PlusDir list;
  RunNamed(state, list, *slot.ent, "many");
}
BENCHMARK(BM_DosDirDiskOf2000)->Unit(benchmark::kMillisecond);

void BM_Ls2000Files(benchmark::State& state) {
  BenchHome home;
  const auto dir = home.home / "many";
  Make2000Files(dir);
  const std::string command = "ls -l " + dir.string() + " > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("ls failed");
}
BENCHMARK(BM_Ls2000Files)->Unit(benchmark::kMillisecond);

// 2,000 lines that both assemblers read the same way: 400 loops of five instructions.
std::string Source2000() {
  std::string src;
  for (int i = 0; i < 400; i++) {
    const std::string label = "L" + std::to_string(i);
    src += label + ": LDA #$01\n  STA $0300\n  LDX #$10\n  DEX\n  BNE " + label + "\n";
  }
  return src;
}

void BM_AsmBuild2000Lines(benchmark::State& state) {
  BenchHome home;
  std::filesystem::create_directories(home.home / "Kestrodyn");
  std::ofstream(home.home / "Kestrodyn" / "big.asm") << Source2000();
  Slot slot;
  if (!slot.Make(state)) return;
  PlusAssemble assemble;
  RunNamed(state, assemble, *slot.ent, "/local/big.asm");
  if (slot.ent->GetMemory(0x4000) != 0xA9) state.SkipWithError("no code in memory");
}
BENCHMARK(BM_AsmBuild2000Lines)->Unit(benchmark::kMillisecond);

void BM_Ca65Ld65On2000Lines(benchmark::State& state) {
  BenchHome home;
  std::filesystem::create_directories(home.home);
  const std::string base = (home.home / "big").string();
  std::ofstream(base + ".s") << Source2000();
  const std::string command =
      "ca65 -o " + base + ".o " + base + ".s && ld65 -t none -o " + base + ".bin " + base + ".o";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("ca65 or ld65 failed (cc65 missing?)");
}
BENCHMARK(BM_Ca65Ld65On2000Lines)->Unit(benchmark::kMillisecond);

// Runs a command object on NUMBER and STRING values in statement form.
void RunCommand(dialect::CoreFunction& fn, interfaces::Interpretable& ent, const std::vector<types::TokenPtr>& values) {
  types::TokenList args;
  for (const auto& v : values) {
    if (fn.GetRaw() && args.Size() > 0) args.Push(types::NewToken(types::TokenType::SEPARATOR, ","));
    args.Push(v);
  }
  fn.SetEntity(&ent);
  (void)fn.FunctionExecute(args);
}

void BM_ImageDraw(benchmark::State& state) {
  const auto home = std::filesystem::temp_directory_path() / ("kd_plus_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(home / "Kestrodyn");
  files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home.string()}));
  std::vector<uint8_t> px(280 * 192 * 3), png;
  for (size_t i = 0; i < px.size(); i++) px[i] = static_cast<uint8_t>(i * 7 / 3 + i / 840);
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(ctx);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &png, 280, 192, 3, px.data(), 280 * 3);
  Slot slot;
  if (utils::WriteBinaryFile((home / "Kestrodyn" / "pic.png").string(), png)) {
    state.SkipWithError("no picture");
  } else if (slot.Make(state)) {
    PlusPNG2HGR draw;
    const auto method = types::NewToken(types::TokenType::NUMBER, std::to_string(state.range(0)));
    const auto image = types::NewToken(types::TokenType::STRING, "local/pic.png");
    const auto brightness = types::NewToken(types::TokenType::NUMBER, "0.997");
    for (auto _ : state) RunCommand(draw, *slot.ent, {image, brightness, method});
    // The ramp leaves dots lit on the page.
    uint64_t lit = 0;
    for (int a = 0x2000; a < 0x4000; a++) lit |= slot.mm->ReadInterpreterMemory(0, a);
    if (!lit) state.SkipWithError("nothing was drawn");
  }
  files::SetLayer(nullptr);
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_ImageDraw)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

void BM_FontColrotWholeScreen(benchmark::State& state) {
  Slot slot;
  if (!slot.Make(state)) return;
  apple2helpers::TEXTMAX(*slot.ent);
  auto& text = apple2helpers::TEXT(*slot.ent);
  for (int i = 0; i < 80 * 48; i++) {
    text.FGColor = static_cast<uint64_t>(i % 16);
    text.BGColor = static_cast<uint64_t>(i / 16 % 16);
    text.Put('A' + i % 26);
  }
  PlusRotPal rotate;
  const std::vector<types::TokenPtr> values = {types::NewToken(types::TokenType::NUMBER, "1"),
                                               types::NewToken(types::TokenType::NUMBER, "15"),
                                               types::NewToken(types::TokenType::NUMBER, "1")};
  for (auto _ : state) RunCommand(rotate, *slot.ent, values);
}
BENCHMARK(BM_FontColrotWholeScreen)->Unit(benchmark::kMicrosecond);

// A command object run on its slot with the values (numbers as NUMBER tokens, the rest as STRING), its result
// checked.
struct Command {
  dialect::CoreFunction& fn;
  Slot& slot;
  bool Run(benchmark::State& state, std::initializer_list<std::string> values, const char* want) {
    types::TokenList args;
    for (const std::string& v : values) {
      if (fn.GetRaw() && args.Size()) args.Push(types::NewToken(types::TokenType::SEPARATOR, ","));
      const bool number = !v.empty() && v.find_first_not_of("-0123456789") == std::string::npos;
      args.Push(types::NewToken(number ? types::TokenType::NUMBER : types::TokenType::STRING, v));
    }
    fn.SetEntity(slot.ent.get());
    (void)fn.FunctionExecute(args);
    auto top = fn.GetStack()->Size() ? fn.GetStack()->Content.back()->Content : "";
    if (top != want) state.SkipWithError(("the command gave " + top).c_str());
    return top == want;
  }
};

// 8,000 voxels: x 0-79, y 0-9, z 0-9.
types::CubeMap& FullCubeMap(Slot& slot) {
  types::CubeMap& cubes = *apple2helpers::VECTOR(*slot.ent).CubeMap;
  for (int x = 0; x < 80; x++)
    for (int y = 0; y < 10; y++)
      for (int z = 0; z < 10; z++) cubes.cubes[{x, y, z}] = 1 + (x + y + z) % 15;
  return cubes;
}

void BM_CubePlotOnAFullMap(benchmark::State& state) {
  Slot slot;
  if (!slot.Make(state)) return;
  types::CubeMap& cubes = FullCubeMap(slot);
  PlusCubePlot plot;
  Command cmd{plot, slot};
  int colour = 1;
  for (auto _ : state) {
    colour = colour % 15 + 1;
    if (!cmd.Run(state, {"40", "20", "20", std::to_string(colour)}, "1")) return;
  }
  state.counters["voxels"] = static_cast<double>(cubes.cubes.size());
}
BENCHMARK(BM_CubePlotOnAFullMap)->Unit(benchmark::kMicrosecond);

// The dearer plot: a cell near the front of the map appears and goes, moving the vectors after it each time.
void BM_CubePlotAndClearNearTheFront(benchmark::State& state) {
  Slot slot;
  if (!slot.Make(state)) return;
  types::CubeMap& cubes = FullCubeMap(slot);
  cubes.Render();
  PlusCubePlot plot;
  Command cmd{plot, slot};
  bool set = false;
  for (auto _ : state) {
    set = !set;
    if (!cmd.Run(state, {"0", "20", "20", set ? "5" : "0"}, "1")) return;
  }
  state.counters["voxels"] = static_cast<double>(cubes.cubes.size());
}
BENCHMARK(BM_CubePlotAndClearNearTheFront)->Unit(benchmark::kMicrosecond);

void BM_CubeLineOf80(benchmark::State& state) {
  Slot slot;
  if (!slot.Make(state)) return;
  PlusCubeLine line;
  Command cmd{line, slot};
  for (auto _ : state) {
    apple2helpers::VECTOR(*slot.ent).CubeMap->Clear();
    if (!cmd.Run(state, {"-2000000000", "0", "0", "2000000000", "47", "47", "3"}, "1")) return;
  }
  state.counters["voxels"] = static_cast<double>(apple2helpers::VECTOR(*slot.ent).CubeMap->cubes.size());
}
BENCHMARK(BM_CubeLineOf80)->Unit(benchmark::kMillisecond);

// 40 characters on the hi-res screen, the pen's dots scale by scale.
void TextDrawPrint(benchmark::State& state, int scale) {
  Slot slot;
  if (!slot.Make(state)) return;
  slot.ent->SetMemory(int64_t{0xFCFF}, 0x0A);
  apple2helpers::RestoreSoftSwitches(*slot.ent);
  PlusTextDrawPrint print;
  Command cmd{print, slot};
  for (auto _ : state) {
    apple2helpers::SetPixelTextPen(0, {.Width = scale, .Height = scale, .X = 0, .Y = 0});
    if (!cmd.Run(state, {"THE QUICK BROWN FOX JUMPS OVER THE LAZY "}, "1")) return;
  }
}
void BM_TextDrawPrint(benchmark::State& state) { TextDrawPrint(state, 1); }
BENCHMARK(BM_TextDrawPrint)->Unit(benchmark::kMicrosecond);
void BM_TextDrawPrintScaled8(benchmark::State& state) { TextDrawPrint(state, 8); }
BENCHMARK(BM_TextDrawPrintScaled8)->Unit(benchmark::kMicrosecond);

// Serves one file from memory.
class OneFile final : public files::FileStore {
 public:
  explicit OneFile(std::string text) : text_(std::move(text)) {}
  Result<filerecord::FileRecord> ReadBytesViaProvider(const std::string&, const std::string&, size_t) override {
    filerecord::FileRecord r;
    r.Content.assign(text_.begin(), text_.end());
    return r;
  }
  Error WriteBytesViaProvider(const std::string&, const std::string&, std::span<const uint8_t>) override {
    return Error("read only");
  }

 private:
  std::string text_;
};

void BM_Echo64KB(benchmark::State& state) {
  Slot slot;
  if (!slot.Make(state)) return;
  apple2helpers::SetSPEED(*slot.ent, 255);
  std::string text;
  while (text.size() < 65536) text += "A LINE OF THE FILE, SHOWN AT FULL SPEED\r\n";
  text.resize(65536);
  files::SetFileStore(std::make_shared<OneFile>(text));
  PlusEcho echo;
  Command cmd{echo, slot};
  for (auto _ : state)
    if (!cmd.Run(state, {"local/text.txt", "2"}, "1")) break;
  files::SetFileStore(nullptr);
}
BENCHMARK(BM_Echo64KB)->Unit(benchmark::kMillisecond);

void BM_Wrap1MB(benchmark::State& state) {
  std::string text;
  for (int n = 0; text.size() < (1 << 20); n++) text += std::string(1 + n % 9, 'w') + (n % 13 ? " " : "\r\n");
  size_t size = 0;
  for (auto _ : state) size = wrap(text, 40, 0).size();
  if (size < text.size() * 9 / 10) state.SkipWithError("words went missing");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Wrap1MB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrodyn::plus
