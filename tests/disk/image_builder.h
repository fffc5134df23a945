// Builds disk images for the tests from the published layouts of DOS 3.3,
// ProDOS, Pascal and RDOS volumes, so no image is kept as an opaque file.
// Every builder keeps the bytes it lays out in `bytes`, which a test may
// change further to make a disk broken in one place.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kestrodyn::disk::testing {

inline void PutWord(uint8_t* at, int v) {
  at[0] = static_cast<uint8_t>(v & 0xFF);
  at[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// A file as DOS keeps a BASIC program or any typed file: a 2-byte length,
// then the bytes.
inline std::vector<uint8_t> WithLength(const std::vector<uint8_t>& body) {
  std::vector<uint8_t> out(2);
  PutWord(out.data(), static_cast<int>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A DOS binary file: load address, length, bytes.
inline std::vector<uint8_t> BinaryFile(int address, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> out(2);
  PutWord(out.data(), address);
  std::vector<uint8_t> rest = WithLength(body);
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

// An Applesoft program image as it lies from 0x801: each line a link, its
// number, its bytes and a 0; then a zero link.
inline std::vector<uint8_t> ApplesoftProgram(const std::vector<std::pair<int, std::vector<uint8_t>>>& lines) {
  std::vector<uint8_t> out;
  int address = 0x801;
  for (const auto& [number, body] : lines) {
    const size_t at = out.size();
    out.resize(at + 4);
    address += static_cast<int>(4 + body.size() + 1);
    PutWord(out.data() + at, address);
    PutWord(out.data() + at + 2, number);
    out.insert(out.end(), body.begin(), body.end());
    out.push_back(0);
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

// A name in high-bit characters, blank-padded to `width`.
inline std::vector<uint8_t> HighBitName(const std::string& name, size_t width) {
  std::vector<uint8_t> out(width, 0xA0);
  for (size_t i = 0; i < std::min(name.size(), width); i++) out[i] = static_cast<uint8_t>(name[i] | 0x80);
  return out;
}

// A DOS 3.3 (16 sectors) or 3.2 (13 sectors) volume in DOS sector order: the
// VTOC at track 17, sector 0, the catalog chain down from the last sector of
// track 17, files on the tracks after it.
class DOSImage {
 public:
  explicit DOSImage(int sectorsPerTrack = 16) : spt(sectorsPerTrack), bytes(35 * spt * 256, 0) {
    uint8_t* vtoc = Sector(17, 0);
    vtoc[1] = 17;
    vtoc[2] = static_cast<uint8_t>(spt - 1);
    vtoc[3] = 3;
    vtoc[6] = 254;
    vtoc[39] = 122;
    vtoc[52] = 35;
    vtoc[53] = static_cast<uint8_t>(spt);
    PutWord(vtoc + 54, 256);
    for (int t = 0; t < 35; t++) {
      vtoc[56 + 4 * t] = 0xFF;
      vtoc[57 + 4 * t] = 0xFF;
    }
    // The catalog runs down the track to sector 1, which ends the chain.
    for (int s = spt - 1; s > 1; s--) {
      Sector(17, s)[1] = 17;
      Sector(17, s)[2] = static_cast<uint8_t>(s - 1);
    }
  }

  uint8_t* Sector(int t, int s) { return bytes.data() + (static_cast<size_t>(t) * spt + s) * 256; }

  // Catalog entry n, 0 to 104.
  uint8_t* Entry(int n) { return Sector(17, spt - 1 - n / 7) + 11 + 35 * (n % 7); }

  // A free sector off the catalog track, taken in order from track 18.
  std::pair<int, int> Allocate() {
    const int n = next_++;
    int t = 18 + n / spt;
    if (t >= 35) t = t - 35 + 1;  // then tracks 1 to 16
    return {t, n % spt};
  }

  // Adds a catalog entry for the stored bytes (headers included) with a
  // track/sector list per 122 data sectors; returns the entry's number.
  int AddFile(const std::string& name, int type, const std::vector<uint8_t>& contents, bool locked = false) {
    const int n = entries_++;
    const size_t sectors = (contents.size() + 255) / 256;
    std::pair<int, int> list = Allocate();
    uint8_t* e = Entry(n);
    e[0] = static_cast<uint8_t>(list.first);
    e[1] = static_cast<uint8_t>(list.second);
    e[2] = static_cast<uint8_t>(type | (locked ? 0x80 : 0));
    std::vector<uint8_t> hname = HighBitName(name, 30);
    std::copy(hname.begin(), hname.end(), e + 3);
    int total = 0;
    for (size_t done = 0; done < sectors || done == 0;) {
      total++;
      uint8_t* ts = Sector(list.first, list.second);
      for (int j = 0; j < 122 && done < sectors; j++, done++) {
        auto [t, s] = Allocate();
        ts[12 + 2 * j] = static_cast<uint8_t>(t);
        ts[13 + 2 * j] = static_cast<uint8_t>(s);
        const size_t from = done * 256;
        std::copy(contents.begin() + static_cast<std::ptrdiff_t>(from),
                  contents.begin() + static_cast<std::ptrdiff_t>(std::min(from + 256, contents.size())), Sector(t, s));
        total++;
      }
      if (done >= sectors) break;
      std::pair<int, int> next = Allocate();
      ts[1] = static_cast<uint8_t>(next.first);
      ts[2] = static_cast<uint8_t>(next.second);
      list = next;
    }
    PutWord(e + 33, total);
    return n;
  }

  const int spt;
  std::vector<uint8_t> bytes;

 private:
  int next_ = 0;
  int entries_ = 0;
};

// Logical 512-byte blocks, laid out in ProDOS order (block n at byte 512n)
// or, for 140 KB, in DOS sector order.
class BlockImage {
 public:
  explicit BlockImage(int blocks) : bytes(static_cast<size_t>(blocks) * 512, 0) {}

  uint8_t* Block(int b) { return bytes.data() + static_cast<size_t>(b) * 512; }

  std::vector<uint8_t> ProDOSOrdered() const { return bytes; }
  // Block b is track b / 8; its halves are the DOS logical sectors below.
  std::vector<uint8_t> DOSOrdered() const {
    static constexpr int kHalves[8][2] = {{0, 14}, {13, 12}, {11, 10}, {9, 8}, {7, 6}, {5, 4}, {3, 2}, {1, 15}};
    std::vector<uint8_t> out(bytes.size(), 0);
    for (size_t b = 0; b < bytes.size() / 512; b++)
      for (int h = 0; h < 2; h++) {
        const size_t to = ((b / 8) * 16 + static_cast<size_t>(kHalves[b % 8][h])) * 256;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(b * 512 + static_cast<size_t>(h) * 256), 256,
                    out.begin() + static_cast<std::ptrdiff_t>(to));
      }
    return out;
  }

  std::vector<uint8_t> bytes;
};

// A ProDOS volume: boot blocks 0 and 1, the volume directory in blocks 2 to
// 5, the bitmap in block 6, files and folders after it.
class ProDOSImage : public BlockImage {
 public:
  static constexpr int kVolume = 2;

  explicit ProDOSImage(int blocks = 280, const std::string& name = "TEST") : BlockImage(blocks), total_(blocks) {
    for (int b = 2; b <= 5; b++) {
      PutWord(Block(b), b == 2 ? 0 : b - 1);
      PutWord(Block(b) + 2, b == 5 ? 0 : b + 1);
      dirs_[kVolume].push_back(b);
    }
    uint8_t* h = Block(kVolume) + 4;
    h[0] = static_cast<uint8_t>(0xF0 | name.size());
    std::copy(name.begin(), name.end(), h + 1);
    h[31] = 0x27;
    h[32] = 0x0D;
    PutWord(h + 35, 6);
    PutWord(h + 37, blocks);
    next_ = 7;
    // Every block free but those taken so far.
    for (int b = 0; b < blocks; b++) Block(6)[b / 8] |= static_cast<uint8_t>(0x80 >> (b % 8));
    for (int b = 0; b < next_; b++) MarkUsed(b);
  }

  int Allocate() {
    MarkUsed(next_);
    return next_++;
  }

  // The next entry slot of a directory (by its key block), its file count
  // raised; a new block is linked when the last one is full.
  uint8_t* NewEntry(int dir) {
    std::vector<int>& blocks = dirs_[dir];
    const int n = ++counts_[dir];  // slot 0 of the key block is the header
    if (static_cast<size_t>(n / 13) >= blocks.size()) {
      const int b = Allocate();
      PutWord(Block(blocks.back()) + 2, b);
      PutWord(Block(b), blocks.back());
      blocks.push_back(b);
    }
    PutWord(Block(dir) + 4 + 33, n);
    return Block(blocks[static_cast<size_t>(n / 13)]) + 4 + 39 * (n % 13);
  }

  uint8_t* AddEntry(int dir, const std::string& name, int storage, int type, int key, int eof, int aux = 0) {
    uint8_t* e = NewEntry(dir);
    e[0] = static_cast<uint8_t>(storage << 4 | name.size());
    std::copy(name.begin(), name.end(), e + 1);
    e[16] = static_cast<uint8_t>(type);
    PutWord(e + 17, key);
    e[21] = static_cast<uint8_t>(eof & 0xFF);
    e[22] = static_cast<uint8_t>((eof >> 8) & 0xFF);
    e[23] = static_cast<uint8_t>((eof >> 16) & 0xFF);
    PutWord(e + 31, aux);
    return e;
  }

  // A folder in dir; returns its key block.
  int AddDirectory(int dir, const std::string& name) {
    const int key = Allocate();
    dirs_[key] = {key};
    uint8_t* h = Block(key) + 4;
    h[0] = static_cast<uint8_t>(0xE0 | name.size());
    std::copy(name.begin(), name.end(), h + 1);
    h[31] = 0x27;
    h[32] = 0x0D;
    PutWord(h + 35, dir);
    AddEntry(dir, name, 0xD, 0x0F, key, 512);
    return key;
  }

  // A seedling up to 512 bytes, else a sapling (up to 128 KB).
  uint8_t* AddFile(int dir, const std::string& name, int type, const std::vector<uint8_t>& data, int aux = 0) {
    const size_t blocks = (data.size() + 511) / 512;
    if (blocks <= 1) {
      const int b = Allocate();
      std::copy(data.begin(), data.end(), Block(b));
      return AddEntry(dir, name, 1, type, b, static_cast<int>(data.size()), aux);
    }
    const int index = Allocate();
    for (size_t i = 0; i < blocks; i++) {
      const int b = Allocate();
      Block(index)[i] = static_cast<uint8_t>(b & 0xFF);
      Block(index)[256 + i] = static_cast<uint8_t>(b >> 8);
      const size_t from = i * 512;
      std::copy(data.begin() + static_cast<std::ptrdiff_t>(from),
                data.begin() + static_cast<std::ptrdiff_t>(std::min(from + 512, data.size())), Block(b));
    }
    return AddEntry(dir, name, 2, type, index, static_cast<int>(data.size()), aux);
  }

 private:
  void MarkUsed(int b) {
    if (b < total_) Block(6)[b / 8] &= static_cast<uint8_t>(~(0x80 >> (b % 8)));
  }

  int total_;
  int next_;
  std::map<int, std::vector<int>> dirs_;
  std::map<int, int> counts_;
};

// An Apple Pascal volume on 280 blocks: the directory from block 2 up to
// `directoryEnd`, files after it.
class PascalImage : public BlockImage {
 public:
  explicit PascalImage(const std::string& name, int directoryEnd = 6) : BlockImage(280), next_(directoryEnd) {
    uint8_t* h = Block(2);
    PutWord(h + 2, directoryEnd);
    h[6] = static_cast<uint8_t>(name.size());
    std::copy(name.begin(), name.end(), h + 7);
    PutWord(h + 14, 280);
  }

  // Entry n of the directory, 0 first.
  uint8_t* Entry(int n) { return Block(2) + 26 + 26 * n; }

  uint8_t* AddFile(const std::string& name, int kind, const std::vector<uint8_t>& data) {
    const int n = files_++;
    PutWord(Block(2) + 16, files_);
    const int blocks = std::max<int>(1, static_cast<int>((data.size() + 511) / 512));
    uint8_t* e = Entry(n);
    PutWord(e, next_);
    PutWord(e + 2, next_ + blocks);
    PutWord(e + 4, kind);
    e[6] = static_cast<uint8_t>(name.size());
    std::copy(name.begin(), name.end(), e + 7);
    PutWord(e + 22, static_cast<int>(data.size() - static_cast<size_t>(blocks - 1) * 512));
    std::copy(data.begin(), data.end(), Block(next_));
    next_ += blocks;
    return e;
  }

 private:
  int next_;
  int files_ = 0;
};

// An SSI RDOS disk of one variant (1 RDOS 3, 2 RDOS 3.2, 3 RDOS 3.3): its
// signature and catalog on track 1, files by sector number.
class RDOSImage {
 public:
  explicit RDOSImage(int variant)
      : variant(variant), max(variant == 3 ? 16 : 13), bytes(variant == 2 ? 116480 : 143360, 0) {
    // The first entry names the system itself and starts with the signature.
    AddEntry("RDOS " + std::string(variant == 3 ? "3" : "2") + ".1 SYSTEM", 0xC2, 0, 1, 0, 256);
  }

  // Logical sector s of track t where the variant's sector order puts it.
  uint8_t* Sector(int t, int s) {
    static constexpr int kDOS33[16] = {0, 7, 14, 6, 13, 5, 12, 4, 11, 3, 10, 2, 9, 1, 8, 15};
    static constexpr int kProDOS[16] = {0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15};
    const int stride = variant == 2 ? 13 : 16;
    const int physical = variant == 3 ? kProDOS[s] : kDOS33[s];
    return bytes.data() + (static_cast<size_t>(t) * stride + physical) * 256;
  }
  uint8_t* Entry(int n) { return Sector(1, n / 8) + 32 * (n % 8); }

  uint8_t* AddEntry(const std::string& name, int type, int start, int sectors, int address, int length) {
    uint8_t* e = Entry(entries_++);
    std::vector<uint8_t> hname = HighBitName(name, 24);
    std::copy(hname.begin(), hname.end(), e);
    e[24] = static_cast<uint8_t>(type);
    e[25] = static_cast<uint8_t>(sectors);
    PutWord(e + 26, address);
    PutWord(e + 28, length);
    PutWord(e + 30, start);
    return e;
  }

  // The data at consecutive sector numbers from start.
  uint8_t* AddFile(const std::string& name, int type, int start, const std::vector<uint8_t>& data) {
    const int sectors = static_cast<int>((data.size() + 255) / 256);
    for (int i = 0; i < sectors; i++) {
      const int n = start + i;
      const size_t from = static_cast<size_t>(i) * 256;
      std::copy(data.begin() + static_cast<std::ptrdiff_t>(from),
                data.begin() + static_cast<std::ptrdiff_t>(std::min(from + 256, data.size())),
                Sector(n / max, n % max));
    }
    return AddEntry(name, type, start, sectors, 0x800, static_cast<int>(data.size()));
  }

  const int variant;
  const int max;
  std::vector<uint8_t> bytes;

 private:
  int entries_ = 0;
};

}  // namespace kestrodyn::disk::testing
