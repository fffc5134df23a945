// Instrument texts parsed into waveforms, envelopes, volumes and filters, applied to voices, and the packs of
// instrument changes a song step applies at once.
#include "sonterra/instrument.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>

#include "sonterra/voice.h"
#include "utils/number.h"

namespace kestrodyn::sonterra {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Gives at least one piece, so an empty text yields one empty piece and "a;;b" an empty one in the
// middle. The pieces are views into s, whose characters must outlive them.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    const size_t i = s.find(sep, start);
    out.push_back(s.substr(start, i == std::string_view::npos ? std::string_view::npos : i - start));
    if (i == std::string_view::npos) break;
    start = i + 1;
  }
  return out;
}

// Base-10, 32 bits, clamped to the nearest bound; 0 when it does not read.
int ReadInt32(std::string_view s) {
  bool negative = false;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return 0;
  int64_t v = 0;
  for (; i < s.size(); i++) {
    if (s[i] < '0' || s[i] > '9') return 0;
    // Capping at 2^32 after every digit keeps v * 10 within 64 bits however long the text is, and
    // still leaves the value outside 32 bits, so the final clamp lands on the bound: "99999999999"
    // gives 2147483647.
    v = std::min<int64_t>(v * 10 + (s[i] - '0'), int64_t{1} << 32);
  }
  if (negative) v = -v;
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

double ReadDouble(std::string_view s) {
  double v = 0;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  // from_chars takes a minus sign but no plus sign, so a leading plus is stepped over first.
  if (b != e && *b == '+') b++;
  const auto r = std::from_chars(b, e, v);
  // "nan" and "inf" read, but are no decimal numbers.
  if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v)) return 0;
  return v;
}

}  // namespace

WAVEFORM AsWAVEFORM(std::string_view name) {
  std::string n(name);
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  static const std::map<std::string, WAVEFORM, std::less<>> kinds = {
      {"BUZZER", BUZZER}, {"SAWTOOTH", SAWTOOTH}, {"SQUARE", SQUARE}, {"TRISAW", TRISAW}, {"TRIANGLE", TRIANGLE},
      {"PULSE", PULSE},   {"NOISE", NOISE},       {"CUSTOM", CUSTOM}, {"ADD", ADD}};
  auto it = kinds.find(n);
  // SINE is not in the table: it is the answer for every name not found there, its own included.
  return it == kinds.end() ? SINE : it->second;
}

std::vector<int> AsIntArray(std::string_view p) {
  std::vector<int> out;
  // An unreadable item becomes 0 instead of being dropped, so the later ones keep their places:
  // "5,x,7" gives 5, 0, 7.
  for (std::string_view item : Split(p, ',')) out.push_back(ReadInt32(Trim(item)));
  return out;
}

std::vector<double> AsFloatArray(std::string_view p) {
  std::vector<double> out;
  for (std::string_view item : Split(p, ',')) out.push_back(ReadDouble(Trim(item)));
  return out;
}

// Does no trimming, so a blank at either end makes the result 0; Process has already trimmed the
// values that Apply passes in.
double AsDouble(std::string_view p) { return ReadDouble(p); }

void Instrument::Process(std::string_view text) {
  for (std::string_view section : Split(text, ';')) {
    section = Trim(section);
    if (section.empty() || oNum >= 2) continue;
    StringParams& sp = params[static_cast<size_t>(oNum)];
    for (std::string_view pair : Split(section, ':')) {
      pair = Trim(pair);
      const std::vector<std::string_view> kv = Split(pair, '=');
      if (kv.size() < 2 || Trim(kv[0]).empty()) continue;
      // A repeated key keeps its last value, and only the text up to a second "=" counts: "A=B=C"
      // stores B.
      sp[std::string(Trim(kv[0]))] = std::string(Trim(kv[1]));
    }
    // The slot is taken only once it holds a pair. A section such as "abc" leaves it empty for the
    // next section to fill.
    if (!sp.empty()) oNum++;
  }
}

void Instrument::Apply(Voice& v) const {
  // Leaves before the filter chain is replaced, so the voice keeps its filters as well as its
  // oscillators.
  if (oNum == 0) return;
  FilterChain chain;
  for (int s = 0; s < 2; s++) {
    Oscillator& o = v.GetOSC(s);
    if (s >= oNum) {
      o.SetEnabled(false);
      continue;
    }
    o.SetEnabled(true);
    const int zero[] = {0, 0, 0, 0};
    // These defaults come before the keys are read, so a setting the text leaves out does not
    // carry over from the voice's previous instrument.
    o.GetEnvelope().SetEnvelope(zero);
    o.SetVolume(1);
    o.SetWaveform(SINE);
    o.SetFrequencyMultiplier(1);
    o.SetPhaseShift(0);
    o.SetPulseWidth(std::numbers::pi);
    // The map walks its keys in sorted order, not text order: within a section HIPASS joins the
    // chain before LOPASS, and each can occur once. Filters of the first section come before those
    // of the second.
    for (const auto& [key, value] : params[static_cast<size_t>(s)]) {
      if (key == "WAVE") {
        o.SetWaveform(AsWAVEFORM(value));
      } else if (key == "ADSR") {
        const std::vector<int> t = AsIntArray(value);
        if (t.size() >= 4) o.GetEnvelope().SetEnvelope(t);
      } else if (key == "VOLUME") {
        o.SetVolume(AsDouble(value));
      } else if (key == "FREQMULT") {
        o.SetFrequencyMultiplier(AsDouble(value));
      } else if (key == "PHASESHIFT") {
        o.SetPhaseShift(AsDouble(value));
      } else if (key == "PULSEWIDTH") {
        o.SetPulseWidth(AsDouble(value));
      } else if (key == "OPS") {
        const std::vector<double> n = AsFloatArray(value);
        std::vector<AdditiveOperator> ops;
        // The numbers come in pairs with the harmonic second, and an unpaired last number is
        // dropped: "1,2,0.5" gives one operator, harmonic 2 with value 1.
        for (size_t i = 0; i + 1 < n.size(); i += 2) {
          const double h = std::trunc(n[i + 1]);
          // Converting a double that does not fit an int is undefined, so a harmonic of a million
          // or more, of either sign, becomes 0. Fractions were cut off above: 2.7 counts as 2.
          ops.push_back({std::isfinite(h) && std::fabs(h) < 1e6 ? static_cast<int>(h) : 0, n[i]});
        }
        o.GetWfAdditive().SetHarmonics(std::move(ops));
      } else if (key == "LOPASS") {
        chain.push_back(std::make_unique<LowPassFilter>(static_cast<float>(AsDouble(value)),
                                                        static_cast<float>(v.GetSampleRate())));
      } else if (key == "HIPASS") {
        chain.push_back(std::make_unique<HighPassFilter>(static_cast<float>(AsDouble(value)),
                                                         static_cast<float>(v.GetSampleRate())));
      }
    }
    // The envelope's times are in; start it again from them.
    o.Trigger();
  }
  // One chain collects the filters of both sections, so it is handed over after the loop, even
  // when empty.
  v.SetFilters(std::move(chain));
}

// These starting values fail the tests in Apply and so mean "leave alone". Panning needs -2
// because -1 is a value that Apply passes on.
InstrumentPack::InstrumentPack() {
  Frequency.fill(-1);
  Volume.fill(-1);
  Panning.fill(-2);
}

// The voice is held by plain pointer and must outlive the pack's use; the instrument is shared. A
// null instrument leaves the voice's sound settings as they are.
void InstrumentPack::Add(Voice* v, std::shared_ptr<const Instrument> i, double f, double vol, double panning) {
  if (count_ >= numVOICES) return;
  const size_t k = static_cast<size_t>(count_++);
  Voices[k] = v;
  Instruments[k] = std::move(i);
  Frequency[k] = f;
  Volume[k] = vol;
  Panning[k] = panning;
}

void InstrumentPack::Apply() {
  for (size_t k = 0; k < numVOICES; k++) {
    Voice* v = Voices[k];
    // Add fills the slots from the front, so the first null voice marks the end. Nothing is
    // cleared, and another call applies the same entries again.
    if (v == nullptr) return;
    if (Instruments[k]) Instruments[k]->Apply(*v);
    if (Frequency[k] > 0) v->SetFrequency(Frequency[k]);
    if (Volume[k] >= 0) v->SetVolume(Volume[k]);
    if (Panning[k] >= -1) v->Pan = Panning[k];
  }
}

}  // namespace kestrodyn::sonterra
