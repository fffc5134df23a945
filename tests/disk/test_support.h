#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/console.h"
#include "disk/dsk_wrapper.h"
#include "disk/nibbler.h"
#include "fmt/kfmt.h"

namespace kestrodyn::disk::testing {

// A nibble store in a plain byte list.
class VectorNibbler : public Nibbler {
 public:
  uint8_t GetNibble(int offset) override { return bytes.at(offset); }
  void SetNibble(int offset, uint8_t value) override {
    bytes.at(offset) = value;
    writes++;
  }
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kNibbleImageSize, 0x55);
  int writes = 0;
};

inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out(n);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

inline std::shared_ptr<DSKWrapper> Wrap(std::vector<uint8_t> data, const std::string& name,
                                        std::shared_ptr<Nibbler> store = nullptr) {
  auto r = NewDSKWrapperBin(std::move(store), std::move(data), name);
  if (!r.Ok()) return nullptr;
  return *r;
}

// Wraps the image, runs the check and expects the image's bytes unchanged.
inline void CheckUnchanged(std::vector<uint8_t> image, const std::string& name,
                           const std::function<void(DSKWrapper&)>& check) {
  std::shared_ptr<DSKWrapper> d = Wrap(std::move(image), name);
  ASSERT_NE(d, nullptr);
  const std::string before = d->ChecksumDisk();
  check(*d);
  EXPECT_EQ(d->ChecksumDisk(), before);
}

// The Name of each entry, in order.
template <class Entries>
std::vector<std::string> NamesOf(const Entries& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.Name());
  return out;
}

// Turns the diagnostic print on while alive and collects what it writes.
class Verbose {
 public:
  Verbose() { kfmt::SILENT.store(false); }
  ~Verbose() { kfmt::SILENT.store(true); }
  std::string Output() const { return capture_.Output(); }

 private:
  ConsoleCapture capture_;
};

// How many times text occurs in the output.
inline int Count(const std::string& output, const std::string& text) {
  int n = 0;
  for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + text.size())) n++;
  return n;
}

}  // namespace kestrodyn::disk::testing
