// Disk images: turning a 140 KB image into the nibble stream the Disk II
// reads, identifying every kind of image (done on every insert and every
// catalog pass), and reading the files inside, beside the physical floor: a
// Disk II at 300 rpm needs at least 7 s to pass 35 tracks.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/console.h"
#include "disk/detokenize.h"
#include "disk/dos_volume.h"
#include "disk/dsk_wrapper.h"
#include "disk/image_builder.h"
#include "disk/prodos_volume.h"

using namespace kestrodyn;
using namespace kestrodyn::disk;
namespace builder = kestrodyn::disk::testing;

namespace {

// 35 tracks at 300 rpm, one turn each.
constexpr double kDiskIIFloorSeconds = 35 * 60.0 / 300;

void Floor(benchmark::State& state) { state.counters["disk_ii_floor_s"] = kDiskIIFloorSeconds; }

std::vector<uint8_t> Random(size_t n) {
  std::mt19937 rng(1);
  std::vector<uint8_t> out(n);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

void BM_Nibblize(benchmark::State& state) {
  DSKWrapper dsk;
  dsk.Data = Random(143360);
  for (auto _ : state) {
    std::vector<uint8_t> nib = dsk.Nibblize();
    benchmark::DoNotOptimize(nib.data());
  }
  Floor(state);
}
// The time column is the time per image.
BENCHMARK(BM_Nibblize)->Unit(benchmark::kMicrosecond);

// The drive's own store: one byte array behind the interface.
class Store : public Nibbler {
 public:
  uint8_t GetNibble(int offset) override { return bytes_[static_cast<size_t>(offset)]; }
  void SetNibble(int offset, uint8_t value) override { bytes_[static_cast<size_t>(offset)] = value; }

 private:
  std::vector<uint8_t> bytes_ = std::vector<uint8_t>(kNibbleImageSize);
};

// An Applesoft program of about `bytes` bytes: lines of keywords, numbers and
// quoted text.
std::vector<uint8_t> Program(size_t bytes) {
  std::vector<std::pair<int, std::vector<uint8_t>>> lines;
  size_t size = 2;
  for (int n = 10; size < bytes; n += 10) {
    std::vector<uint8_t> body = {0xBA, '"', 'S', 'C', 'O', 'R', 'E', '"', ';', 'S', ':', 0xAD, 'S',
                                 0xCF, '1', '0', '0', 0xC4, 0xAB, '1', '0', ':', 0xB2, 'D', 'O', 'N', 'E'};
    size += 5 + body.size();
    lines.push_back({n, std::move(body)});
  }
  return builder::ApplesoftProgram(lines);
}

std::vector<uint8_t> FullDOSDisk() {
  builder::DOSImage d;
  const std::vector<uint8_t> program = builder::WithLength(Program(900));
  for (int i = 0; i < 105; i++) {
    const std::string name = "FILE" + std::to_string(i);
    if (i % 3 == 0)
      d.AddFile(name, 0x02, program);
    else if (i % 3 == 1)
      d.AddFile(name, 0x04, builder::BinaryFile(0x2000, std::vector<uint8_t>(1000, 0xEA)));
    else
      d.AddFile(name, 0x00, std::vector<uint8_t>(1024, 'x'));
  }
  return d.bytes;
}

std::vector<uint8_t> DeepProDOS800K() {
  builder::ProDOSImage v(1600);
  int dir = builder::ProDOSImage::kVolume;
  for (const char* name : {"GAMES", "ARCADE", "CLASSIC"}) {
    for (int i = 0; i < 20; i++) v.AddFile(dir, "OTHER" + std::to_string(i), 0x04, {'o'});
    dir = v.AddDirectory(dir, name);
  }
  v.AddFile(dir, "BIG", 0x06, Random(64 * 1024));
  return v.ProDOSOrdered();
}

std::vector<uint8_t> TwoIMG(std::vector<uint8_t> payload) {
  std::vector<uint8_t> file(64, 0);
  std::copy_n("2IMG", 4, file.begin());
  builder::PutWord(file.data() + 20, 280);
  builder::PutWord(file.data() + 24, 64);
  file.insert(file.end(), payload.begin(), payload.end());
  return file;
}

struct Kind {
  const char* name;
  const char* file;
  std::vector<uint8_t> (*image)();
};

const Kind kKinds[] = {
    {"dos33", "game.dsk",
     [] {
       builder::DOSImage d;
       d.AddFile("HELLO", 0x02, builder::WithLength(Program(200)));
       return d.bytes;
     }},
    {"dos32", "old.dsk", [] { return builder::DOSImage(13).bytes; }},
    {"prodos_dos_order", "vol.dsk", [] { return builder::ProDOSImage().DOSOrdered(); }},
    {"prodos_prodos_order", "vol.po", [] { return builder::ProDOSImage().ProDOSOrdered(); }},
    {"prodos_800k", "big.po", [] { return builder::ProDOSImage(1600).ProDOSOrdered(); }},
    {"pascal", "pascal.dsk", [] { return builder::PascalImage("PROGS").DOSOrdered(); }},
    {"rdos3", "rdos.dsk", [] { return builder::RDOSImage(1).bytes; }},
    {"rdos32", "rdos.dsk", [] { return builder::RDOSImage(2).bytes; }},
    {"rdos33", "rdos.dsk", [] { return builder::RDOSImage(3).bytes; }},
    {"2img_dos", "disk.2mg", [] { return TwoIMG(builder::DOSImage().bytes); }},
    {"nib", "saved.nib", [] { return Random(kNibbleImageSize); }},
    {"unknown_po", "disk.po", [] { return Random(143360); }},
};

// An insert: the image bytes handed over, identified, and the nibble store
// filled.
void BM_Identify(benchmark::State& state, const Kind& kind) {
  const std::vector<uint8_t> image = kind.image();
  auto store = std::make_shared<Store>();
  for (auto _ : state) {
    ConsoleCapture quiet;
    Result<std::shared_ptr<DSKWrapper>> d = NewDSKWrapperBin(store, image, kind.file);
    benchmark::DoNotOptimize(d.Ok());
  }
  Floor(state);
}

const bool kRegistered = [] {
  for (const Kind& k : kKinds)
    benchmark::RegisterBenchmark((std::string("BM_Identify/") + k.name).c_str(), BM_Identify, k)
        ->Unit(benchmark::kMicrosecond);
  return true;
}();

// The catalog of a full disk and every file in it, BASIC as listings.
void BM_DosCatalogReadAll(benchmark::State& state) {
  ConsoleCapture quiet;
  Result<std::shared_ptr<DSKWrapper>> d = NewDSKWrapperBin(nullptr, FullDOSDisk(), "full.dsk");
  size_t bytes = 0;
  for (auto _ : state) {
    DOSCatalog cat = (*d)->GetCatalog("");
    if (cat.files.size() != 105) state.SkipWithError("the disk lists the wrong number of files");
    for (const FileDescriptor& fd : cat.files) bytes += (*d)->ReadFile(fd).bytes.size();
  }
  benchmark::DoNotOptimize(bytes);
  Floor(state);
}
BENCHMARK(BM_DosCatalogReadAll)->Unit(benchmark::kMicrosecond);

// Three folders down an 800 KB volume to a 64 KB sapling, and its bytes.
void BM_ProDOSPathWalk800K(benchmark::State& state) {
  ConsoleCapture quiet;
  Result<std::shared_ptr<DSKWrapper>> d = NewDSKWrapperBin(nullptr, DeepProDOS800K(), "deep.po");
  for (auto _ : state) {
    ProDOSCatalog found = (*d)->GetCatalogProDOSPathed(2, "games/arcade/classic", "BIG.S");
    if (found.files.size() != 1) {
      state.SkipWithError("the file is not found");
      break;
    }
    FileRead f = (*d)->ReadFileProDOS(found.files[0]);
    benchmark::DoNotOptimize(f.bytes.data());
  }
  Floor(state);
}
BENCHMARK(BM_ProDOSPathWalk800K)->Unit(benchmark::kMicrosecond);

void BM_ApplesoftDetoks(benchmark::State& state) {
  const std::vector<uint8_t> program = Program(24 * 1024);
  for (auto _ : state) {
    std::vector<uint8_t> listing = ApplesoftDetoks(program);
    benchmark::DoNotOptimize(listing.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * program.size()));
}
BENCHMARK(BM_ApplesoftDetoks)->Unit(benchmark::kMicrosecond);

}  // namespace
