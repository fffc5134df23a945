// Songs loaded from text (instruments, tracks, patterns, order), started and stopped, and stepped note by note
// through the voices.
#include "sonterra/song.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "base/str_printf.h"
#include "sonterra/mixer.h"
#include "sonterra/voice.h"
#include "utils/number.h"

namespace kestrodyn::sonterra {

namespace {

// Parses a line-based song text into instruments, tracks, patterns and an order, and plays it in
// step with the samples pulled from it. LoadString fills the maps; a pattern needs its tracks, and
// the order its patterns, defined earlier. While the song plays, each pull runs Tick, which calls
// PlayLine when a line is due. PlayLine gathers the tracks' notes in one InstrumentPack and
// applies it to the voices, which then give the frame. Song data is guarded by mutex_, while
// samples_ is advanced by the pulling thread without it.
std::string_view TrimSet(std::string_view s, std::string_view set) {
  while (!s.empty() && set.find(s.front()) != std::string_view::npos) s.remove_prefix(1);
  while (!s.empty() && set.find(s.back()) != std::string_view::npos) s.remove_suffix(1);
  return s;
}

std::string RemoveAll(std::string_view s, std::string_view what) {
  std::string out;
  // An empty search text would match at every position without moving i forward, and the loop
  // would not end.
  if (what.empty()) return std::string(s);
  size_t i = 0;
  while (true) {
    const size_t j = s.find(what, i);
    out.append(s.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i));
    if (j == std::string_view::npos) break;
    i = j + what.size();
  }
  return out;
}

std::vector<std::string> Fields(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) i++;
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') j++;
    // Runs of blanks count as one separator and blanks at the end add no empty field: "a  b "
    // gives "a" and "b".
    if (j > i) out.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// Splits "name rest" at the first blank; false when nothing follows the name.
bool NameAndRest(std::string_view s, std::string& name, std::string& rest) {
  const size_t sp = s.find(' ');
  if (sp == std::string_view::npos) return false;
  name = std::string(s.substr(0, sp));
  rest = std::string(TrimSet(RemoveAll(s.substr(sp), name), " \t"));
  return true;
}

}  // namespace

void Track::Add(std::string_view noteLine) {
  Notes.push_back(NewNote(noteLine));
  // Kept in step with Notes, because PlayNote uses it as the modulus for its index.
  NoteCount++;
}

void Track::PlayNote(InstrumentPack& pack, Voice* voice) {
  if (NoteCount <= 0) return;
  std::shared_ptr<const sonterra::Instrument> inst;
  if (auto it = Orchestra->find(Instrument); it != Orchestra->end()) inst = it->second;
  const Note& n = Notes[static_cast<size_t>(NoteIndex % NoteCount)];
  if (!n.GetInst().empty()) {
    // An alias wins over an instrument of the same name. Either match also changes the track's
    // Instrument, so later notes that name none keep using it; a name found in neither map leaves
    // the track as it was.
    if (auto a = Aliases->find(n.GetInst()); a != Aliases->end()) {
      Instrument = a->second;
      auto it = Orchestra->find(Instrument);
      inst = it != Orchestra->end() ? it->second : nullptr;
    } else if (auto it = Orchestra->find(n.GetInst()); it != Orchestra->end()) {
      Instrument = n.GetInst();
      inst = it->second;
    }
  }
  double f = -1;
  if (!n.GetNote().empty()) {
    f = NoteTable::Frequency(n.GetNote(), n.GetOctave());
  } else {
    // A line without a note passes no instrument and a frequency of -1, but its volume and panning
    // still go into the pack.
    inst = nullptr;
  }
  pack.Add(voice, inst, f, n.GetVolume() >= 0 ? n.GetVolume() : -1, n.GetPanning() > -2 ? n.GetPanning() : -2);
  NoteIndex++;
}

// A rate of zero or less is replaced, since NowMs divides by it.
Song::Song(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 48000) {
  for (auto& v : WaveVoice) v = NewVoice(sampleRate_, SINE, 1);
}

Result<std::shared_ptr<Song>> NewSong(const std::string& filename, int sampleRate) {
  auto s = std::make_shared<Song>(sampleRate);
  if (!filename.empty())
    if (Error err = s->Load(filename)) return err;
  return s;
}

Error Song::Load(const std::string& filename) {
  std::ifstream in(filename, std::ios::binary);
  if (!in) return Error("open " + filename + ": cannot read the file");
  return LoadReader(in);
}

Error Song::LoadReader(std::istream& in) {
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadString(text);
}

Error Song::LoadString(std::string_view s) {
  std::lock_guard lock(mutex_);
  std::shared_ptr<Track> current;
  int expected = 0;
  // Closes the track being read: compares its note count with the announced length, then clears
  // current so that later lines are not added to it. Tracks do not know their own names, so the
  // map is searched for one to report.
  auto checkTrack = [&]() -> Error {
    if (current && current->NoteCount != expected) {
      for (const auto& [name, t] : Tracks)
        if (t == current)
          return Error(StrPrintf("Invalid tracklength for %s expected %d got %d", name.c_str(), expected,
                                 current->NoteCount));
    }
    current = nullptr;
    return Error();
  };
  size_t pos = 0;
  // The bound includes s.size() so that a last line without a newline is read too; pos then
  // becomes s.size() + 1 and ends the loop.
  while (pos <= s.size()) {
    size_t nl = s.find('\n', pos);
    if (nl == std::string_view::npos) nl = s.size();
    const std::string_view line = TrimSet(s.substr(pos, nl - pos), " \t\r");
    pos = nl + 1;
    if (line.empty()) continue;
    // The first match wins, so PATTERNLENGTH has to stand before PATTERN, which is a prefix of it.
    static constexpr std::string_view kWords[] = {"INSTRUMENT", "TRACK", "PATTERNLENGTH", "PATTERN", "SPEED", "SONG"};
    std::string_view word;
    for (std::string_view w : kWords)
      if (line.starts_with(w)) {
        word = w;
        break;
      }
    if (word.empty()) {
      // A line without a directive is a note line of the open track; before the first track it is
      // skipped.
      if (current) current->Add(line);
      continue;
    }
    const std::string body(TrimSet(RemoveAll(line, word), " \t"));
    // INSTRUMENT does not close the open track, so note lines after it still go there.
    if (word != "INSTRUMENT")
      if (Error err = checkTrack()) return err;
    std::string name, rest;
    if (word == "INSTRUMENT" || word == "TRACK" || word == "PATTERN") {
      if (!NameAndRest(body, name, rest))
        return Error(std::string(word) + " " + body + ": nothing follows the name");
    }
    if (word == "INSTRUMENT") {
      std::string alias;
      // "01:bass" gives the alias "01" and the name "bass". A colon in first place leaves no alias
      // and stays part of the name.
      if (const size_t colon = name.find(':'); colon != std::string::npos && colon > 0) {
        alias = name.substr(0, colon);
        name = name.substr(colon + 1);
      } else {
        // Without an alias, the next number in two hex digits is used: with nine instruments held,
        // the new one gets "0a".
        alias = StrPrintf("%02x", static_cast<int>((band_.size() + 1) % 256));
      }
      band_[name] = std::make_shared<const Instrument>(rest);
      Alias[alias] = name;
    } else if (word == "TRACK") {
      // The track keeps plain pointers to these two maps, so it must not be played after the song
      // is gone.
      auto t = std::make_shared<Track>(&band_, &Alias);
      for (const std::string& field : Fields(rest)) {
        const size_t eq = field.find('=');
        const std::string key = field.substr(0, eq);
        if (eq == std::string::npos) {
          if (key == "INSTRUMENT" || key == "LENGTH" || key == "LOOP")
            return Error("TRACK " + name + ": field " + key + " has no value");
          continue;
        }
        const std::string value = field.substr(eq + 1);
        if (key == "INSTRUMENT") {
          // Aliases are resolved here and not again for this field at play time, so the INSTRUMENT
          // line has to come first. Any other value is kept as an instrument name and looked up
          // when a note plays.
          auto a = Alias.find(value);
          t->Instrument = a != Alias.end() ? a->second : value;
        } else if (key == "LENGTH") {
          expected = utils::StrToInt(value);
        } else if (key == "LOOP") {
          t->Looping = utils::StrToInt(value) != 0;
        }
      }
      Tracks[name] = t;
      current = t;
    } else if (word == "PATTERNLENGTH") {
      PatternLength = utils::StrToInt(body);
    } else if (word == "PATTERN") {
      auto p = std::make_shared<Pattern>();
      p->Name = name;
      for (const std::string& tn : Fields(rest)) {
        auto it = Tracks.find(tn);
        if (it == Tracks.end()) return Error("Trackname " + tn + " does not exist...");
        // Track i of a pattern plays on voice i, so there can be no more tracks than voices.
        if (p->Size() >= numVOICES) return Error("PATTERN " + name + ": more than 8 tracks");
        p->Add(it->second);
      }
      Patterns[name] = p;
    } else if (word == "SPEED") {
      Speed = utils::StrToInt(body);
    } else if (word == "SONG") {
      std::vector<std::string> order = Fields(body);
      // Checked in full before Order is replaced, so a bad line leaves the old order in place and
      // PlayLine finds a pattern for every entry.
      for (const std::string& pn : order)
        if (!Patterns.contains(pn)) return Error("Error: Song specifies a pattern " + pn + " that does not exist!");
      Order = std::move(order);
    }
  }
  // Order survives from earlier loads, so a text without SONG is accepted once an order exists.
  if (Order.empty()) return Error("Missing SONG directive?");
  // The lock is already held and std::mutex is not recursive, so Start cannot be called here.
  StartLocked(true);
  return Error();
}

// The caller holds mutex_. Stop uses this too, so it rewinds to the first pattern, unlike Pause,
// which only clears Playing.
void Song::StartLocked(bool playing) {
  PatternIndex = 0;
  NoteIndex = 0;
  CurrentSongPattern = Order.empty() ? nullptr : Patterns[Order[0]];
  Playing = playing;
}

void Song::Start() {
  std::lock_guard lock(mutex_);
  StartLocked(true);
}

void Song::Stop() {
  std::lock_guard lock(mutex_);
  StartLocked(false);
}

int Song::GetPatternIndex() {
  std::lock_guard lock(mutex_);
  return PatternIndex;
}
void Song::SetPatternIndex(int i) {
  std::lock_guard lock(mutex_);
  // The current pattern plays to its end first, and PlayLine then adds one: setting 2 leads on to
  // entry 3 of the order.
  PatternIndex = i;
}
int Song::GetNoteIndex() {
  std::lock_guard lock(mutex_);
  return NoteIndex;
}
void Song::SetNoteIndex(int i) {
  std::lock_guard lock(mutex_);
  NoteIndex = i;
}
std::vector<std::string> Song::GetOrder() {
  std::lock_guard lock(mutex_);
  return Order;
}
std::string Song::GetCurrentSongPattern() {
  std::lock_guard lock(mutex_);
  return CurrentSongPattern ? CurrentSongPattern->Name : std::string();
}
bool Song::HasTrack(const std::string& name) {
  std::lock_guard lock(mutex_);
  return Tracks.contains(name);
}
std::shared_ptr<const Instrument> Song::GetInstrument(const std::string& name) {
  std::lock_guard lock(mutex_);
  auto it = band_.find(name);
  return it == band_.end() ? nullptr : it->second;
}
std::string Song::GetAlias(const std::string& alias) {
  std::lock_guard lock(mutex_);
  auto it = Alias.find(alias);
  return it == Alias.end() ? std::string() : it->second;
}

// Multiplies before dividing to keep the milliseconds: 24000 frames at 48000 give 500.
int64_t Song::NowMs() const { return samples_ * 1000 / sampleRate_; }

// The caller holds mutex_. Moves to the next pattern if the current one is used up, then plays one
// line of every track in it.
void Song::PlayLine() {
  if (!Playing) return;
  if (NoteIndex >= PatternLength) {
    PatternIndex++;
    if (PatternIndex >= static_cast<int>(Order.size())) {
      PatternIndex = 0;
      Playing = Looping;
      if (!Looping) return;
    }
    CurrentSongPattern = Patterns[Order[static_cast<size_t>(PatternIndex)]];
    for (int i = 0; CurrentSongPattern && i < CurrentSongPattern->Size() && i < numVOICES; i++) {
      WaveVoice[static_cast<size_t>(i)]->Pan = 0.0;
      CurrentSongPattern->Tracks[static_cast<size_t>(i)]->NoteIndex = 0;
    }
    NoteIndex = 0;
  }
  InstrumentPack pack;
  if (CurrentSongPattern) {
    for (int i = 0; i < CurrentSongPattern->Size() && i < numVOICES; i++) {
      Track& t = *CurrentSongPattern->Tracks[static_cast<size_t>(i)];
      // Set again for each voice because PlayNote advances it; a track listed twice in a pattern
      // thus plays the same line on both voices.
      t.NoteIndex = NoteIndex;
      if (t.HasNotes()) t.PlayNote(pack, WaveVoice[static_cast<size_t>(i)].get());
    }
  }
  // Applied only after the last track has added its note, so the whole line takes effect before
  // the next frame.
  pack.Apply();
  // With Speed 250 at 48000 frames per second, the next line is due 12000 frames later. A new
  // Speed counts from the line after that.
  NextNote = NowMs() + Speed;
  NoteIndex++;
}

void Song::Tick() {
  if (NowMs() >= NextNote) {
    std::lock_guard lock(mutex_);
    PlayLine();
  }
  // Counted after the check, so the first frame is time 0 and plays the first line at once.
  samples_++;
}

float Song::GetMonoAmplitude() {
  std::array<float, numVOICES> v;
  for (size_t i = 0; i < v.size(); i++) v[i] = WaveVoice[i]->GetAmplitude();
  return mixChannelsMono(v);
}

std::pair<float, float> Song::GetPannedAmplitude() {
  std::array<float, numVOICES> l, r;
  for (size_t i = 0; i < l.size(); i++) std::tie(l[i], r[i]) = WaveVoice[i]->GetPannedAmplitudes();
  return mixChannelsStereo(l, r);
}

float Song::PullSampleMono() {
  // Returns before Tick, so the song's clock stands still during a pause and Resume carries on
  // within the same line.
  if (!Playing) return 0.0f;
  Tick();
  return GetMonoAmplitude();
}

std::pair<float, float> Song::PullSampleStereo() {
  if (!Playing) return {0.0f, 0.0f};
  Tick();
  return GetPannedAmplitude();
}

}  // namespace kestrodyn::sonterra
