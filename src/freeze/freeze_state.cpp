// Making, saving, loading, checking and applying save states: a slot's machine and interpreter gathered into a
// YAML document, and a state read back checked before any of it is put into a slot.
#include "freeze/freeze_state.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include <yaml-cpp/yaml.h>

#include "base/clock.h"
#include "core/hardware/apple2_io_chip.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/cpu.h"
#include "core/hardware/build_hardware.h"
#include "core/hardware/hardware_host.h"
#include "core/hardware/machine_profile.h"
#include "core/hardware/memory_flag.h"
#include "core/hardware/video_flag.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/interpreter/dialect_registry.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "core/types/workspace.h"
#include "fmt/kfmt.h"
#include "freeze/text_form.h"
#include "mos6502/core6502.h"
#include "utils/files.h"
#include "utils/gzip.h"

namespace kestrodyn::freeze {

using YAML::BeginMap;
using YAML::EndMap;
using YAML::Key;
using YAML::Value;

namespace {

// Follows GetChild down to the innermost interpreter. NewFreezeState and apply both go through
// here, so they act on that one whichever level the caller hands in. With no child, the argument
// itself comes back.
interfaces::Interpretable& Deepest(interfaces::Interpretable& ent) {
  interfaces::Interpretable* e = &ent;
  // The bound ends the walk after 64 steps, even if the chain of children should lead back to
  // itself.
  for (int guard = 0; guard < 64; guard++) {
    auto child = e->GetChild();
    if (!child) break;
    e = child.get();
  }
  return *e;
}

// A state is made on the front end's or a peer's task while the slot's own may rebuild its machine.
std::shared_ptr<hardware::Apple2IOChip> IOChip(interfaces::Interpretable& ent) {
  // Looked up at each call and not kept, since a profile load may have rebuilt the machine in
  // between. Callers test the result and leave the switches alone when it is null.
  return hardware::FindIOChip(ent.GetMemoryMap(), static_cast<int>(ent.GetMemIndex()));
}

// Through the print wrapper: shown with the verbose option only.
void Diagnostic(const std::string& line) { kfmt::Printf("%s", line); }

// A disk a state may name: a file-layer path, never a host file or a way out
// of the folders.
bool AcceptableDisk(const std::string& path) {
  // No path means no disk in the drive, which a state may well say.
  if (path.empty()) return true;
  if (path.starts_with("local:")) return false;
  size_t start = 0;
  // Splits the path at either kind of slash and refuses a part that is exactly two dots: "a/../b"
  // fails on its second part, while "a..b" passes as one part. The test is <= so that a path
  // ending in a slash closes with one empty part, which matches nothing and ends the loop.
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

// Days from 1 January 1970 to a date of the Gregorian calendar, negative before it. For 1970-01-01
// itself y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468
// is 0.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the very end of its year.
  y -= m <= 2;
  // Division rounds toward zero, so a negative year is moved down first: -1 gives era -1, and yoe
  // stays within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

}  // namespace

std::string FormatCreated(int64_t nanos) {
  // Rounds toward the past so that the fraction is never negative: -1 ns becomes second -1 with a
  // fraction of 999999999. Plain division would give second 0 and a fraction of -1.
  const std::time_t secs = static_cast<std::time_t>(nanos >= 0 ? nanos / 1'000'000'000 : (nanos + 1) / 1'000'000'000 - 1);
  int64_t frac = nanos - static_cast<int64_t>(secs) * 1'000'000'000;
  std::tm tm{};
  localtime_r(&secs, &tm);
  char base[32];
  std::strftime(base, sizeof base, "%Y-%m-%dT%H:%M:%S", &tm);
  std::string out = base;
  if (frac != 0) {
    char digits[16];
    std::snprintf(digits, sizeof digits, ".%09lld", static_cast<long long>(frac));
    // Zeros at the end are dropped, so half a second is ".5" and not ".500000000". The loop stops
    // before it reaches the point, because frac is not zero here.
    std::string f = digits;
    while (f.back() == '0') f.pop_back();
    out += f;
  }
  const long off = tm.tm_gmtoff;
  if (off == 0) return out + "Z";
  char zone[48];
  // The sign is printed apart from the size: -12600 seconds gives "-03:30", where dividing the
  // negative number would put a minus on the minutes as well.
  const long a = off < 0 ? -off : off;
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", off < 0 ? '-' : '+', a / 3600, (a / 60) % 60);
  return out + zone;
}

// Reads what FormatCreated writes: 19 characters of date and time, a fraction if there is one,
// then a zone, which must be there. The result is counted in UTC.
Result<int64_t> ParseCreated(const std::string& s) {
  const Error bad("save state: bad created time");
  int y, mo, d, h, mi, se, n = 0;
  // %n is not counted among the six fields; it tells how many characters were read. Asking for 19
  // refuses fields without their leading zeros: "2024-1-05T10:00:00" takes only 18.
  if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &se, &n) != 6 || n != 19) return bad;
  // Second 60 is let through, as a leap second has it.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 60) return bad;
  size_t i = 19;
  int64_t frac = 0;
  if (i < s.size() && s[i] == '.') {
    int digits = 0;
    for (i++; i < s.size() && s[i] >= '0' && s[i] <= '9'; i++, digits++) {
      if (digits >= 9) return bad;
      frac = frac * 10 + (s[i] - '0');
    }
    if (digits == 0) return bad;
    // Scales to nanoseconds: ".25" leaves frac at 25 after two digits, and seven more factors of
    // ten make it 250000000.
    for (int k = digits; k < 9; k++) frac *= 10;
  }
  int64_t offset = 0;
  if (i < s.size() && (s[i] == 'Z' || s[i] == 'z')) {
    i++;
  } else if (i + 6 == s.size() && (s[i] == '+' || s[i] == '-') && s[i + 3] == ':') {
    int oh = 0, om = 0;
    if (std::sscanf(s.c_str() + i + 1, "%2d:%2d", &oh, &om) != 2 || oh > 23 || om > 59) return bad;
    // The offset is taken off below: "12:00:00+02:00" has 7200 here and comes out as ten o'clock
    // UTC.
    offset = (oh * 3600 + om * 60) * (s[i] == '-' ? -1 : 1);
    i += 6;
  } else {
    return bad;
  }
  if (i != s.size()) return bad;
  const int64_t secs = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 + h * 3600 +
                       mi * 60 + se - offset;
  // Nanoseconds since 1970 in 64 bits reach from 1677 to 2262.
  constexpr int64_t kMaxSecs = INT64_MAX / 1'000'000'000 - 1;
  // Tested before the multiplication, which could overflow. The one second held back in the limit
  // leaves room for the fraction.
  if (secs > kMaxSecs || secs < -kMaxSecs) return bad;
  return secs * 1'000'000'000 + frac;
}

// A new capture and a load both start from this record, so a document without a "created" entry
// carries the time it was read.
FreezeState NewEmptyState(Clock* clock) {
  FreezeState st;
  st.Created = (clock ? *clock : SystemClock()).NowNanos();
  return st;
}

// The slot stands still from the first register read until the memory image is taken, so that
// processor, switches, program position and memory belong to one moment.
Result<FreezeState> NewFreezeState(interfaces::Interpretable& top, bool skipRAM, Clock* clock) {
  interfaces::Interpretable& ent = Deepest(top);
  // Noted before the stop, because a capture must not set a slot running that was already paused.
  const bool wasPaused = ent.IsWaitingForWorld();
  ent.StopTheWorld();
  FreezeState st = NewEmptyState(clock);
  st.SkipRAM = skipRAM;
  auto& cpu = apple2helpers::GetCPU(ent);
  st.CPU = {cpu.A, cpu.X, cpu.Y, cpu.SP, cpu.P, cpu.PC, 0};
  // A halted 6502 is the sign that an interpreted language has the slot. Otherwise OState keeps
  // its defaults, and apply, finding OMode false, sets no program.
  if (cpu.Halted) {
    st.OMode = true;
    st.OState.PC = ent.GetPC();
    st.OState.LPC = ent.GetLPC();
    st.OState.Alg = ent.GetCode();
    st.OState.DAlg = ent.GetDirectAlgorithm();
    st.OState.CallStack = ent.GetStack();
    st.OState.State = static_cast<int64_t>(ent.GetState());
    st.OState.SubState = static_cast<int64_t>(ent.GetSubState());
    if (auto d = ent.GetDialect()) {
      st.OState.Dialect = d->GetShortName();
      st.OState.Workspace = d->FreezeWorkspace(ent);
    }
  }
  if (auto chip = IOChip(ent)) {
    st.MemMode = static_cast<int64_t>(chip->GetMemMode());
    st.VidMode = static_cast<int64_t>(chip->GetVidMode());
    Diagnostic("f.VidMode = " + hardware::VideoFlagString(chip->GetVidMode()) + "\n");
  }
  // A failed image is kept here and returned later, as the slot has to be resumed first.
  Error err;
  if (!skipRAM) {
    auto image = ent.FreezeBytes();
    if (image) {
      st.ZMem = utils::GZIPBytes(*image);
    } else {
      err = image.Err();
    }
  }
  if (!wasPaused) ent.ResumeTheWorld();
  if (err) return err;
  st.Profile = ent.GetSpec();
  // Picks the slot's boot settings by the last digit: index 13 uses entry 3. apply picks the same
  // way, so both sides meet the same entries.
  const int slot = static_cast<int>(ent.GetMemIndex() % 10);
  st.Disk0 = settings::PureBootVolume[slot].Get();
  st.Disk1 = settings::PureBootVolume2[slot].Get();
  st.Disk0WP = settings::PureBootVolumeWP[slot].load(std::memory_order_relaxed);
  st.Disk1WP = settings::PureBootVolumeWP2[slot].load(std::memory_order_relaxed);
  return st;
}

// LoadFromBytes finds the keys by name, so their order is free, but a key renamed here must be
// renamed there too.
std::vector<uint8_t> FreezeState::SaveToBytes() const {
  YAML::Emitter out;
  out << BeginMap;
  out << Key << "created" << Value << FormatCreated(Created);
  out << Key << "omode" << Value << OMode;
  out << Key << "ostate" << Value << BeginMap;
  out << Key << "pc" << Value;
  Emit(out, OState.PC.get());
  out << Key << "lpc" << Value;
  Emit(out, OState.LPC.get());
  out << Key << "alg" << Value;
  Emit(out, OState.Alg);
  out << Key << "dalg" << Value;
  Emit(out, OState.DAlg);
  out << Key << "callstack" << Value;
  Emit(out, OState.CallStack.get());
  out << Key << "state" << Value << OState.State;
  out << Key << "substate" << Value << OState.SubState;
  out << Key << "dialect" << Value << OState.Dialect;
  out << Key << "workspace" << Value;
  Emit(out, OState.Workspace.get());
  out << EndMap;
  out << Key << "skipram" << Value << SkipRAM;
  out << Key << "profile" << Value << Profile;
  out << Key << "cpu" << Value << BeginMap << Key << "a" << Value << CPU.A << Key << "x" << Value << CPU.X << Key
      << "y" << Value << CPU.Y << Key << "sp" << Value << CPU.SP << Key << "p" << Value << CPU.P << Key << "pc"
      << Value << CPU.PC << Key << "speed" << Value << 0 << EndMap;
  out << Key << "memmode" << Value << MemMode;
  out << Key << "vidmode" << Value << VidMode;
  out << Key << "zmem" << Value;
  EmitBytes(out, ZMem);
  out << Key << "disk0" << Value << Disk0;
  out << Key << "disk1" << Value << Disk1;
  out << Key << "disk0wp" << Value << Disk0WP;
  out << Key << "disk1wp" << Value << Disk1WP;
  out << Key << "blobs" << Value << BeginMap;
  for (const auto& [name, bytes] : Blobs) {
    out << Key << name << Value;
    EmitBytes(out, bytes);
  }
  out << EndMap << EndMap;
  const std::string text = std::string(out.c_str()) + "\n";
  return {text.begin(), text.end()};
}

Error FreezeState::SaveToFile(const std::string& path) const { return utils::WriteBinaryFile(path, SaveToBytes()); }

Error FreezeState::LoadFromBytes(const std::vector<uint8_t>& bytes) {
  // LoadFromFile already reads under this limit, but bytes can also come here straight from
  // memory.
  if (bytes.size() > kMaxStateFileBytes) return Error("save state: larger than any slot's state");
  auto doc = LoadDocument(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!doc) return doc.Err();
  const YAML::Node& root = *doc;
  // The entries below are looked up by key, which a list or a bare value does not offer.
  if (!root.IsMap()) return Error("save state: not a save state");
  // Fill a fresh record and take it only when every field read.
  FreezeState st = NewEmptyState();
  try {
    if (const YAML::Node c = root["created"]; c && !c.IsNull()) {
      auto t = ParseCreated(c.as<std::string>());
      if (!t) return t.Err();
      st.Created = *t;
    }
    if (Error e = Scalar(root, "omode", st.OMode)) return e;
    if (const YAML::Node o = root["ostate"]; o && !o.IsNull()) {
      if (!o.IsMap()) return Error("save state: bad ostate");
      auto pc = ReadCodeRef(o["pc"]);
      if (!pc) return pc.Err();
      st.OState.PC = *pc;
      auto lpc = ReadCodeRef(o["lpc"]);
      if (!lpc) return lpc.Err();
      st.OState.LPC = *lpc;
      auto alg = ReadAlgorithm(o["alg"]);
      if (!alg) return alg.Err();
      st.OState.Alg = *alg;
      auto dalg = ReadAlgorithm(o["dalg"]);
      if (!dalg) return dalg.Err();
      st.OState.DAlg = *dalg;
      auto cs = ReadCallStack(o["callstack"]);
      if (!cs) return cs.Err();
      st.OState.CallStack = *cs;
      if (Error e = Scalar(o, "state", st.OState.State)) return e;
      if (Error e = Scalar(o, "substate", st.OState.SubState)) return e;
      if (Error e = Scalar(o, "dialect", st.OState.Dialect)) return e;
      auto ws = ReadWorkspace(o["workspace"]);
      if (!ws) return ws.Err();
      st.OState.Workspace = *ws;
    }
    if (Error e = Scalar(root, "skipram", st.SkipRAM)) return e;
    if (Error e = Scalar(root, "profile", st.Profile)) return e;
    if (const YAML::Node c = root["cpu"]; c && !c.IsNull()) {
      if (!c.IsMap()) return Error("save state: bad cpu");
      for (auto [key, field] : {std::pair{"a", &st.CPU.A}, {"x", &st.CPU.X}, {"y", &st.CPU.Y}, {"sp", &st.CPU.SP},
                                {"p", &st.CPU.P}, {"pc", &st.CPU.PC}})
        if (Error e = Scalar(c, key, *field)) return e;
    }
    if (Error e = Scalar(root, "memmode", st.MemMode)) return e;
    if (Error e = Scalar(root, "vidmode", st.VidMode)) return e;
    auto zmem = ReadBytes(root["zmem"]);
    if (!zmem) return zmem.Err();
    st.ZMem = std::move(*zmem);
    if (Error e = Scalar(root, "disk0", st.Disk0)) return e;
    if (Error e = Scalar(root, "disk1", st.Disk1)) return e;
    if (Error e = Scalar(root, "disk0wp", st.Disk0WP)) return e;
    if (Error e = Scalar(root, "disk1wp", st.Disk1WP)) return e;
    if (const YAML::Node b = root["blobs"]; b && !b.IsNull()) {
      if (!b.IsMap()) return Error("save state: bad blobs");
      for (const auto& kv : b) {
        auto bytes = ReadBytes(kv.second);
        if (!bytes) return bytes.Err();
        // A name that occurs twice keeps the later bytes.
        st.Blobs[kv.first.as<std::string>()] = std::move(*bytes);
      }
    }
  } catch (const YAML::Exception& e) {
    return Error(std::string("save state: ") + e.what());
  }
  *this = std::move(st);
  return {};
}

// A read or a load that fails leaves this state as it was, since LoadFromBytes replaces the record
// only at its end.
Error FreezeState::LoadFromFile(const std::string& path) {
  auto bytes = utils::ReadBinaryFile(path, kMaxStateFileBytes);
  if (!bytes) return bytes.Err();
  return LoadFromBytes(*bytes);
}

// Makes the tests that can refuse a state and hands back the inflated image, so that apply need
// not inflate it again. With SkipRAM the image is empty, and neither ZMem nor Profile is looked
// at.
Result<std::vector<uint8_t>> FreezeState::validate(Origin origin) const {
  std::vector<uint8_t> image;
  if (!SkipRAM) {
    // The limit of 0x800000 bytes, 8 MiB, keeps a small packed image from growing without bound.
    // The size test after it catches one that is too short.
    auto raw = utils::UnGZIPBytes(ZMem, kImageBytes);
    if (!raw) return Error("save state: memory image: " + raw.Err().Text());
    if (raw->size() != kImageBytes) return Error("save state: memory image is not one slot");
    image = std::move(*raw);
    if (auto spec = hardware::LoadSpec(Profile); !spec) return Error("save state: unknown profile " + Profile);
  }
  if (OMode && !interpreter::MakeDialect(OState.Dialect)) return Error("save state: unknown dialect " + OState.Dialect);
  // A peer's disk names are not tested, because apply does not store them.
  if (origin == Origin::Local && (!AcceptableDisk(Disk0) || !AcceptableDisk(Disk1)))
    return Error("save state: boot disk outside the folders");
  return image;
}

// Inflates the whole image and drops it again, so a Check just before Apply does that work twice.
Error FreezeState::Check(Origin origin) const {
  auto image = validate(origin);
  return image ? Error() : image.Err();
}

Error FreezeState::Apply(interfaces::Interpretable& ent, Origin origin) const { return apply(ent, origin, false); }
Error FreezeState::ApplyIO(interfaces::Interpretable& ent, Origin origin) const { return apply(ent, origin, true); }

// Refusals come from validate, before the slot is stopped. After StopTheWorld there is no return
// until the end; an early one added in between would leave the slot standing.
Error FreezeState::apply(interfaces::Interpretable& top, Origin origin, bool ioOnly) const {
  auto image = validate(origin);
  if (!image) return image.Err();
  interfaces::Interpretable& ent = Deepest(top);
  const bool wasPaused = ent.IsWaitingForWorld();
  ent.StopTheWorld();
  if (ioOnly) {
    ent.SetSpec("");
    // An interpreter that is not a HardwareHost keeps the I/O components it has.
    if (auto* host = dynamic_cast<hardware::HardwareHost*>(&ent)) (void)hardware::LoadIOToInterpreter(*host, Profile);
  } else if (!SkipRAM) {
    ent.SetSpec("");
    (void)ent.LoadSpec(Profile);
  }
  auto& cpu = apple2helpers::GetCPU(ent);
  // The registers follow the profile load, which sets up the machine and could overwrite them.
  cpu.A = CPU.A;
  cpu.X = CPU.X;
  cpu.Y = CPU.Y;
  cpu.PC = CPU.PC;
  cpu.SP = CPU.SP;
  cpu.P = CPU.P;
  cpu.Halted = OMode;
  if (OMode) {
    (void)ent.Bootstrap(OState.Dialect, true);
    // Program, position and stack are set after Bootstrap, since starting the language could clear
    // them.
    ent.SetDirectAlgorithm(OState.DAlg);
    ent.SetCode(OState.Alg);
    ent.SetPC(OState.PC);
    ent.SetLPC(OState.LPC);
    // A state without a call stack gets an empty one, so that the interpreter is not handed a
    // null.
    ent.SetStack(OState.CallStack ? OState.CallStack : std::make_shared<interfaces::CallStack>());
    ent.SetState(static_cast<types::EntityState>(OState.State));
    ent.SetSubState(static_cast<types::EntitySubState>(OState.SubState));
  }
  // The image goes in after the profile load and Bootstrap, so that it replaces whatever they
  // wrote to memory. validate has already made sure that it is exactly one slot long.
  if (!SkipRAM) (void)ent.ThawBytesNoPost(*image);
  if (auto chip = IOChip(ent)) {
    const auto mem = static_cast<hardware::MemoryFlag>(MemMode);
    const auto vid = static_cast<hardware::VideoFlag>(VidMode);
    Diagnostic("Softswitches: " + hardware::VideoFlagString(vid) + "\n");
    chip->SetMemModeForce(mem);
    chip->SetVidModeForce(vid);
    if (!ioOnly) {
      Diagnostic("Unpack f.VidMode = " + hardware::VideoFlagString(vid) + "\n");
      // Read back from the chip, to show the mode it really holds.
      Diagnostic("f.VidMode after setting = " + hardware::VideoFlagString(chip->GetVidMode()) + "\n");
    }
  }
  // The text cursor is the screen's own, not a word of the image: the language goes on where it was.
  if (OMode && !SkipRAM) {
    apple2helpers::ResyncCursor(ent);
    ent.SaveCPOS();
  }
  // Last, so that what the language puts back beside memory (a turtle's drawing) is not written over.
  if (OMode && OState.Workspace)
    if (auto d = ent.GetDialect()) d->ThawWorkspace(ent, *OState.Workspace);
  const int slot = static_cast<int>(ent.GetMemIndex() % 10);
  // A peer's snapshot must not choose what the next restart reads or writes.
  if (origin == Origin::Local) {
    settings::PureBootVolume[slot].Set(Disk0);
    settings::PureBootVolume2[slot].Set(Disk1);
    settings::PureBootVolumeWP[slot].store(Disk0WP, std::memory_order_relaxed);
    settings::PureBootVolumeWP2[slot].store(Disk1WP, std::memory_order_relaxed);
  }
  ent.GetMemoryMap().KeyBufferEmpty(slot);
  if (!wasPaused) ent.ResumeTheWorld();
  return {};
}

}  // namespace kestrodyn::freeze
