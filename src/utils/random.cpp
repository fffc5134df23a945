// The process-wide Mersenne Twister behind a lock, seeded from the clock, and random letters and names from it.
#include "utils/random.h"

#include <chrono>
#include <mutex>
#include <random>
#include <string_view>

namespace kestrodyn::utils {

namespace {

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

struct Generator {
  std::mutex mutex;
  std::mt19937_64 engine;

  Generator() { Seed(Now()); }
  static int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  void Seed(int64_t seed) {
    std::lock_guard lock(mutex);
    engine.seed(static_cast<uint64_t>(seed));
  }
  uint64_t Next() {
    std::lock_guard lock(mutex);
    return engine();
  }
};

Generator& TheGenerator() {
  static Generator generator;
  return generator;
}

[[maybe_unused]] Generator& generatorAtStartup = TheGenerator();

}  // namespace

void SeedRandom() { TheGenerator().Seed(Generator::Now()); }

void PSeed(int64_t seed) { TheGenerator().Seed(seed); }

double Random() {
  // The top 53 bits make every double in [0, 1) with a 2^-53 step.
  return static_cast<double>(TheGenerator().Next() >> 11) * 0x1.0p-53;
}

std::string RandStringRunes(int n) {
  std::string out;
  for (int i = 0; i < n; i++) {
    // 2^64 is not a multiple of 52: draw again above the last whole multiple.
    constexpr uint64_t kLimit = UINT64_MAX - UINT64_MAX % kLetters.size();
    uint64_t r;
    do r = TheGenerator().Next();
    while (r >= kLimit);
    out.push_back(kLetters[r % kLetters.size()]);
  }
  return out;
}

std::string GetUniqueName() { return RandStringRunes(16); }

}  // namespace kestrodyn::utils
