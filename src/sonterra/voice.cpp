// The voice at work: changes posted by control tasks and taken by the audio thread, note streams parsed and
// played at their tempo, filters, and each sample mixed from its oscillators.
#include "sonterra/voice.h"

#include <cmath>
#include <numbers>

#include "base/panic.h"
#include "sonterra/instrument.h"
#include "sonterra/note_table.h"
#include "utils/number.h"

namespace kestrodyn::sonterra {

namespace {

// Plays queued note text through two oscillators, one sample per call of GetAmplitude. Streams,
// filters and LFOs from control tasks travel as Change objects on a lock-free list; HandleNotes
// takes that list at the next sample, applies it in posting order and then reads at most one
// token. Notes and rests set TickCount, which holds back the next token until their length has
// passed. Notes, NoteIndex and TickCount belong to the thread that pulls samples, while queueSize_
// is the hint that tells other tasks whether tokens are waiting.
constexpr int64_t kLengthFactor[10] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32};

// Samples per 32nd note at a tempo in quarter notes per minute; 0 for a tempo
// that leaves no note length.
int64_t TicksAtTempo(int sampleRate, int tempo) {
  if (tempo / 4 == 0) return 0;
  // Tempo 120 at 48000 samples per second: 120 / 4 = 30, 2880000 / 30 = 96000, and 96000 / 32 =
  // 3000 samples. The integer division makes tempos 120 to 123 equal.
  return (int64_t{sampleRate} * 60 / (tempo / 4)) / 32;
}

bool IsStartLetter(char c) {
  switch (c) {
    case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G':
    case 'L': case 'O': case 'R': case 'T': case 'V':
      return true;
    default:
      return false;
  }
}

bool AllDigits(std::string_view s) {
  // Also true for an empty string, which TakeToken rules out first.
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Cuts before each start letter: "T120 L5 C#4R" gives "T120", "L5", "C#4" and "R". A '+' anywhere
// in the text sets append and is itself dropped.
std::vector<std::string> Tokenize(std::string_view text, bool& append) {
  std::vector<std::string> tokens;
  std::string cur;
  for (char c : text) {
    if (c == '+') append = true;
    if (c == ' ' || c == ';' || c == '+') continue;
    if (IsStartLetter(c) && !cur.empty()) {
      tokens.push_back(std::move(cur));
      cur.clear();
    }
    cur.push_back(c);
  }
  if (!cur.empty()) tokens.push_back(std::move(cur));
  return tokens;
}

}  // namespace

// One change that a control task hands to the audio thread.
struct Voice::Change {
  // The kind decides which fields count: tokens and append for Stream, text for Instrument, and
  // filter, chain or lfo for the other three.
  enum class Kind { Stream, Instrument, AddFilter, SetFilters, SetLFO } kind;
  std::vector<std::string> tokens;
  bool append = false;
  std::string text;
  std::unique_ptr<Filter> filter;
  std::unique_ptr<FilterChain> chain;
  std::unique_ptr<LFO> lfo;
  Change* next = nullptr;
};

// The starting tick length of sampleRate / 8 matches a tempo of 60: 6000 samples at a rate of
// 48000.
Voice::Voice(int sampleRate, WAVEFORM osc, double volume, Clock* clock)
    : ticksPer32nd_(sampleRate / 8),
      volume(volume),
      sampleRate(sampleRate),
      ENV(sampleRate, 0, 0, 0, 0),
      filt_(std::make_unique<FilterChain>()) {
  for (auto& o : osc_) o = std::make_unique<Oscillator>(osc, 440, sampleRate, true, clock);
}

Voice::~Voice() {
  // Changes that were posted but not taken are still owned by the list and are freed here.
  Change* c = changes_.exchange(nullptr, std::memory_order_acquire);
  while (c != nullptr) delete std::exchange(c, c->next);
}

std::shared_ptr<Voice> NewVoice(int sampleRate, WAVEFORM osc, double volume, Clock* clock) {
  return std::make_shared<Voice>(sampleRate, osc, volume, clock);
}

Oscillator& Voice::OSC(int index) {
  if (index != 0 && index != 1) throw Panic("oscillator index out of range");
  return *osc_[static_cast<size_t>(index)];
}

// Pushes onto the front of the list. When another task gets in first, the failed exchange puts the
// new front into p->next and the loop tries again; the release order makes the filled-in Change
// visible to TakeChanges.
void Voice::Post(std::unique_ptr<Change> c) {
  Change* p = c.release();
  p->next = changes_.load(std::memory_order_relaxed);
  while (!changes_.compare_exchange_weak(p->next, p, std::memory_order_release, std::memory_order_relaxed)) {
  }
}

void Voice::TakeChanges() {
  // Takes the whole list in one step, so tasks can go on posting to an empty one meanwhile.
  Change* list = changes_.exchange(nullptr, std::memory_order_acquire);
  // Posted newest first: reverse into posting order.
  Change* ordered = nullptr;
  while (list != nullptr) {
    Change* next = list->next;
    list->next = ordered;
    ordered = list;
    list = next;
  }
  while (ordered != nullptr) {
    std::unique_ptr<Change> c(ordered);
    // Moves on before the change is applied, because c frees this node at the end of the pass.
    ordered = ordered->next;
    ApplyChange(*c);
  }
}

void Voice::ApplyChange(Change& c) {
  switch (c.kind) {
    case Change::Kind::Stream: {
      if (c.append && hasQueue_) {
        Notes.insert(Notes.end(), std::make_move_iterator(c.tokens.begin()), std::make_move_iterator(c.tokens.end()));
      } else {
        Notes = std::move(c.tokens);
      }
      hasQueue_ = true;
      TickCount = 0;
      NoteIndex = 0;
      // A result of 0 keeps the old length, since TicksForNoteLength serves as a divisor in the
      // tick count.
      if (int64_t t = TicksAtTempo(sampleRate, tempo_); t > 0) ticksPer32nd_ = t;
      break;
    }
    case Change::Kind::Instrument:
      // With tokens in the queue, the change joins them as an "I" token, so that the notes ahead
      // of it still sound with the old instrument.
      if (hasQueue_ && !Notes.empty()) {
        Notes.push_back("I" + c.text);
      } else {
        NewInstrument(c.text).Apply(*this);
      }
      break;
    case Change::Kind::AddFilter:
      filt_->push_back(std::move(c.filter));
      break;
    case Change::Kind::SetFilters:
      filt_ = std::move(c.chain);
      break;
    case Change::Kind::SetLFO:
      lfo_ = std::move(c.lfo);
      break;
  }
  // Replaces the estimate from AddNoteStream with the real count.
  queueSize_.store(Notes.size(), std::memory_order_relaxed);
}

void Voice::AddNoteStream(std::string_view text) {
  auto c = std::make_unique<Change>();
  c->kind = Change::Kind::Stream;
  c->tokens = Tokenize(text, c->append);
  // Set before the post, so an AddInstrumentChange that follows at once already sees waiting
  // tokens and lines up behind them.
  queueSize_.store(c->tokens.size() + (c->append ? queueSize_.load(std::memory_order_relaxed) : 0),
                   std::memory_order_relaxed);
  Post(std::move(c));
}

void Voice::AddInstrumentChange(std::string_view content) {
  // Both tests are needed: a posted change may not be counted in queueSize_, and tokens already
  // taken are no longer in changes_.
  if (queueSize_.load(std::memory_order_relaxed) == 0 && changes_.load(std::memory_order_relaxed) == nullptr) {
    NewInstrument(content).Apply(*this);
    return;
  }
  auto c = std::make_unique<Change>();
  c->kind = Change::Kind::Instrument;
  c->text = std::string(content);
  Post(std::move(c));
}

void Voice::SetFilters(FilterChain chain) {
  auto c = std::make_unique<Change>();
  c->kind = Change::Kind::SetFilters;
  c->chain = std::make_unique<FilterChain>(std::move(chain));
  Post(std::move(c));
}

void Voice::AddFilter(std::unique_ptr<Filter> f) {
  auto c = std::make_unique<Change>();
  c->kind = Change::Kind::AddFilter;
  c->filter = std::move(f);
  Post(std::move(c));
}

void Voice::SetLFO(std::unique_ptr<LFO> lfo) {
  auto c = std::make_unique<Change>();
  c->kind = Change::Kind::SetLFO;
  c->lfo = std::move(lfo);
  Post(std::move(c));
}

size_t Voice::FilterCount() {
  // Takes posted changes first so that they are counted. This is the audio thread's work, so no
  // other thread may be pulling samples during the call.
  TakeChanges();
  return filt_->size();
}

int64_t Voice::TicksForNoteLength(int noteLength) const {
  // Only the last decimal digit counts, which keeps the index inside the ten-entry table. Code 5
  // has factor 8: with 3000 samples per 32nd, that is 24000, a quarter note at tempo 120.
  int code = noteLength % 10;
  if (code < 0) code = 0;
  return kLengthFactor[code] * ticksPer32nd_;
}

void Voice::SetFrequency(double frequency) {
  for (auto& o : osc_) {
    o->SetFrequency(frequency);
    o->Trigger();
  }
  ENV.Trigger();
}

void Voice::Play(std::string_view note, int octave) {
  const double f = NoteTable::Frequency(note, octave);
  // A result of zero or less leaves the pitch and the envelopes as they are.
  if (f > 0) SetFrequency(f);
}

void Voice::SetEnvelope(int attack, int decay, int sustain, int release) {
  const int v[] = {attack, decay, sustain, release};
  ENV.SetEnvelope(v);
  ENV.Trigger();
}

void Voice::SetOSCEnvelope(int index, int attack, int decay, int sustain, int release) {
  const int v[] = {attack, decay, sustain, release};
  OSC(index).GetEnvelope().SetEnvelope(v);
  OSC(index).Trigger();
}

void Voice::SetOSCFrequency(int index, int frequency) {
  OSC(index).SetFrequency(frequency);
  OSC(index).Trigger();
}

void Voice::TakeToken(const std::string& token) {
  const std::string_view t = token;
  const std::string_view rest = t.substr(1);
  const char k = t[0];
  if (k == 'I' && t.size() > 1) {
    NewInstrument(rest).Apply(*this);
    return;
  }
  if (t == "R") {
    // The current sample is the first of the rest, so counting starts at 1. With 24000 ticks the
    // count returns to 0 after 23999 more samples, and the next token is read on the one after;
    // the modulo covers a length of one tick.
    TickCount = 1 % TicksForNoteLength(noteLength_);
    return;
  }
  if (k >= 'A' && k <= 'G') {
    std::string_view tail = rest;
    if (!tail.empty() && (tail[0] == '#' || tail[0] == 'b')) tail.remove_prefix(1);
    // After the letter and its sharp or flat, only one digit from 0 to 8 may follow. Anything else
    // is skipped without taking up a note's time.
    if (tail.size() > 1 || (tail.size() == 1 && (tail[0] < '0' || tail[0] > '8'))) return;
    const std::string_view name = t.substr(0, t.size() - tail.size());
    // A note without a digit uses the last octave, and a digit is remembered: in "C5 D" the D is
    // in octave 5 too.
    const int octave = tail.empty() ? prevOctave_ : tail[0] - '0';
    prevOctave_ = octave;
    Play(name, octave);
    TickCount = 1 % TicksForNoteLength(noteLength_);
    return;
  }
  if (rest.empty() || !AllDigits(rest)) return;
  const int n = utils::StrToInt(rest);
  switch (k) {
    case 'T': {
      // A tempo that leaves no note length is ignored.
      const int64_t ticks = TicksAtTempo(sampleRate, n);
      if (ticks <= 0) return;
      tempo_ = n;
      ticksPer32nd_ = ticks;
      TickCount = 0;
      return;
    }
    case 'L':
      if (rest.size() != 1) return;
      noteLength_ = n;
      TickCount = 0;
      return;
    case 'O':
      if (rest.size() != 1) return;
      prevOctave_ = n;
      return;
    case 'V':
      // V50 gives 0.5, and numbers above 100 count as 100.
      volume = std::min(n, 100) / 100.0;
      return;
    default:
      return;
  }
}

void Voice::HandleNotes() {
  if (changes_.load(std::memory_order_relaxed) != nullptr) TakeChanges();
  if (!hasQueue_) return;
  if (NoteIndex >= Notes.size()) {
    // Clears once, so that idle samples afterwards do not keep writing queueSize_ while a task may
    // be setting it.
    if (!Notes.empty()) {
      Notes.clear();
      queueSize_.store(0, std::memory_order_relaxed);
    }
    NoteIndex = 0;
    return;
  }
  if (TickCount != 0) {
    TickCount = (TickCount + 1) % TicksForNoteLength(noteLength_);
    return;
  }
  const size_t i = NoteIndex++;
  TakeToken(Notes[i]);
}

float Voice::GetAmplitude() {
  // Skips the queue, LFO, filters and the voice's own volume; posted changes wait until CustomOnly
  // is off.
  if (CustomOnly) return osc_[0]->GetAmplitude();
  HandleNotes();
  float level = 0.0f;
  LFO* lfo = lfo_.get();
  for (auto& o : osc_) {
    // Scales the LFO's value to radians: 0.25 becomes a phase of a quarter cycle.
    if (lfo != nullptr && lfo->ControlsPhase()) o->SetPhase(lfo->GetVariance() * (2 * std::numbers::pi));
    level += o->GetAmplitude();
  }
  // Each filter works on the result of the one before, so their order in the chain matters.
  for (auto& f : *filt_) level = f->Apply(level);
  return level * static_cast<float>(volume.Get());
}

void Voice::GetSamplesf(std::span<float> out) {
  for (float& v : out) v = GetAmplitude();
}

void Voice::GetSamples2f(std::span<float> out) {
  for (size_t i = 0; i < out.size(); i += 2) {
    const float a = GetAmplitude();
    out[i] = a;
    // Writes the same value to both channels of a frame; the test covers a span of odd length.
    if (i + 1 < out.size()) out[i + 1] = a;
  }
}

std::pair<float, float> Voice::GetPannedAmplitudes() {
  double pan = Pan;
  if (pan < -1) pan = -1;
  if (pan > 1) pan = 1;
  Pan = pan;
  // Called once per frame and shared by both sides, because each call moves the oscillators and
  // the note queue on by one sample.
  const float a = GetAmplitude();
  float c = static_cast<float>(std::fabs(pan - 0.5));
  if (c > 1) c = 1;
  return {c * a, (1 - c) * a};
}

}  // namespace kestrodyn::sonterra
