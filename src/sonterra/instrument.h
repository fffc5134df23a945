// Parsed instrument texts ("WAVE=SQUARE:VOLUME=1.0:ADSR=0,0,100,0;WAVE=SINE") and the per-step packs songs apply.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sonterra/waveform.h"

namespace kestrodyn::sonterra {

class Voice;

using StringParams = std::map<std::string, std::string>;

// Up to two sections, one per oscillator. Malformed parts are skipped and the
// rest kept: a third section, an empty section, a pair without "=", an ADSR
// of fewer than four numbers. An instrument with no section changes nothing.
class Instrument {
 public:
  explicit Instrument(std::string_view params) { Process(params); }
  void Process(std::string_view params);
  // Reconfigures the voice's oscillators and rebuilds its filter chain; the
  // frequency is left alone.
  void Apply(Voice& v) const;
  int Sections() const { return oNum; }
  const StringParams& Params(int section) const { return params[static_cast<size_t>(section)]; }

 private:
  int oNum = 0;
  std::array<StringParams, 2> params;
};

inline Instrument NewInstrument(std::string_view params) { return Instrument(params); }

WAVEFORM AsWAVEFORM(std::string_view name);
std::vector<int> AsIntArray(std::string_view p);
std::vector<double> AsFloatArray(std::string_view p);
double AsDouble(std::string_view p);

// What one song step applies to each of up to eight voices, in one go.
class InstrumentPack {
 public:
  static constexpr int numVOICES = 8;
  InstrumentPack();
  // Ignored once eight entries are used.
  void Add(Voice* v, std::shared_ptr<const Instrument> i, double f, double vol, double panning);
  void Apply();
  int Count() const { return count_; }

 private:
  std::array<double, numVOICES> Frequency, Volume, Panning;
  int count_ = 0;
  std::array<std::shared_ptr<const Instrument>, numVOICES> Instruments;
  std::array<Voice*, numVOICES> Voices{};
};

}  // namespace kestrodyn::sonterra
