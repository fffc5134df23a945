// Collecting meta sequences and running their commands.
#include "frontend/meta_mode.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/console.h"
#include "base/str_printf.h"
#include "core/hardware/apple2helpers/cpu.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "core/types/layer_record_mapped.h"
#include "files/host.h"
#include "files/path.h"
#include "fmt/kfmt.h"
#include "freeze/freeze_state.h"
#include "frontend/folders.h"
#include "frontend/front_end_host.h"
#include "frontend/input_context.h"
#include "frontend/key_handler.h"
#include "frontend/timer_service.h"
#include "mos6502/core6502.h"
#include "utils/number.h"

namespace kestrodyn::frontend {

namespace {

// Turns a trigger code and the keys after it into one command on the selected slot. StartMetaMode
// opens a collection, Collect adds accepted keys, and CheckMetaMode closes it once it is full or
// has paused too long. EndMetaMode then passes the codes through ProcessCollected, which splits
// them into trigger and argument for Run. A save is written at once, but a restore is only
// requested through settings and a slot restart, during which ApplyRestoreState loads it.
// CheckMetaMode must therefore keep running after the sequence has ended, or the finished restore
// is not announced.
const std::u32string kDigitChars = U"0123456789";
constexpr int32_t kSaveTrigger = 0xE083, kRestoreTrigger = 0xE07C;
// The machine's error beep.
constexpr int64_t kErrorToneHz = 200, kErrorToneMs = 200;

constexpr std::array<const char*, 4> kTintNames = {"Full Colour", "Black and White", "Green", "Amber"};
constexpr std::array<const char*, 6> kVideoNames = {"Color Dot Mode", "Color Voxels", "Color Raster",
                                                     "Mono Dot Mode",  "Mono Voxels",  "Mono Raster"};
constexpr std::array<const char*, 3> kMouseNames = {"Joystick", "D-Pad", "Off"};
constexpr std::array<double, 4> kAspects = {1.46, 1.33, 1.0, 1.78};
constexpr std::array<double, 6> kWarps = {0.25, 0.5, 1, 2, 4, 8};

// Entry n (from 1) of a name list, "Unknown" outside it.
template <size_t N>
std::string Name(const std::array<const char*, N>& names, int n) {
  return n >= 1 && n <= static_cast<int>(N) ? names[static_cast<size_t>(n - 1)] : "Unknown";
}

std::string DepthName(int n) {
  if (n == 1) return "Standard";
  if (n >= 2 && n <= 9) return StrPrintf("%dx", n);
  return "Unknown";
}

// Makes a folder name from the volume's file name: "Disk 1 (a)" becomes "Disk_1__a_". An empty
// name becomes "nodisk", so the save path still has a folder of its own.
std::string DiskName(const std::string& volume) {
  std::string name = files::GetFilename(volume);
  for (char& c : name)
    if (c == ' ' || c == '.' || c == '(' || c == ')' || c == '[' || c == ']') c = '_';
  return name.empty() ? "nodisk" : name;
}

// Entries with 3 take up to two digits, the others a single character. Run leans on these sets to
// keep its number in range for the casts to depth, video mode and tint, so widening one means
// checking its case there. 0xE07E accepts only Escape, which acts as a confirmation.
const std::array<MetaTrigger, 13> kTriggers = {{
    {0xE076, kDigitChars, 3},
    {0xE072, kDigitChars, 3},
    {kSaveTrigger, U"12345678", 2},
    {kRestoreTrigger, U"12345678", 2},
    {0xE074, U"123456789", 2},
    {0xE07A, U"12", 2},
    {0xE082, U"WRBSwrbs ", 2},
    {0xE07E, U"\x1B", 2},
    {0xE087, U"123456", 2},
    {0xE077, U"123456", 2},
    {0xE084, U"1234", 2},
    {0xE080, U"1234", 2},
    {0xE07D, U"123", 2},
}};

}  // namespace

const MetaTrigger* FindMetaTrigger(int32_t code) {
  for (const MetaTrigger& t : kTriggers)
    if (t.code == code) return &t;
  return nullptr;
}

bool inRunes(const std::vector<char32_t>& list, char32_t ch) {
  return std::find(list.begin(), list.end(), ch) != list.end();
}

namespace {
std::string SaveFolder(const std::string& volume) {
  return files::GetUserDirectory("Kestrodyn") + "/Saves/" + DiskName(volume);
}
}  // namespace

// Saving and restoring both take their path from here, so the two agree on the numbering: place 3
// is kestrodyn2.frz.
std::string SaveStatePath(const std::string& volume, int place) {
  return SaveFolder(volume) + StrPrintf("/kestrodyn%d.frz", place - 1);
}

Error ApplyRestoreState(interfaces::Interpretable& ent) {
  const int slot = static_cast<int>(ent.GetMemIndex() % memory::kSlots);
  const std::string path = settings::PureBootRestoreState[slot].Get();
  if (path.empty()) return {};
  // The request is cleared before the load, so a file that fails to load is not tried again at the
  // next restart.
  settings::PureBootRestoreState[slot].Set("");
  freeze::FreezeState st = freeze::NewEmptyState();
  if (Error e = st.LoadFromFile(path)) return e;
  return st.Apply(ent);
}

void MetaMode::StartMetaMode(const std::vector<char32_t>& valid, int64_t delayMs, int32_t trigger, int most) {
  // With meta mode disabled the trigger goes into the slot's key buffer like an ordinary key and
  // no collection opens.
  if (settings::DisableMetaMode) {
    ctx_.mm.KeyBufferAdd(ctx_.sel.SelectedIndex, static_cast<uint32_t>(trigger));
    return;
  }
  // A trigger arriving during an open sequence first runs what was collected so far, then starts
  // its own.
  if (inMeta) EndMetaMode();
  collected = {trigger};
  inMeta = true;
  metaStart = ctx_.clock.NowNanos();
  // The delay comes in milliseconds and is kept in nanoseconds to match the clock: 1000 becomes
  // 1,000,000,000.
  closure = MetaInputClosure{.ValidChars = valid, .Delay = delayMs * 1'000'000, .MaxChars = most};
  ctx_.host.MakeTone(967, 33);
}

std::vector<int32_t> MetaMode::EndMetaMode() {
  inMeta = false;
  // Copied first because ProcessCollected empties the member.
  std::vector<int32_t> done = collected;
  ProcessCollected();
  ctx_.host.MakeTone(488, 33);
  return done;
}

void MetaMode::CheckMetaMode() {
  // The slot test keeps the idle value -1 from being used as an index. This check stands before
  // the inMeta return because a restore finishes after its sequence has closed. The message names
  // the slot explicitly, since the selection may have changed meanwhile.
  if (restoring_.slot >= 0 && settings::PureBootRestored[restoring_.slot].Get() == restoring_.file) {
    settings::PureBootRestored[restoring_.slot].Set("");
    Show(StrPrintf("Restored state %d", restoring_.place), restoring_.slot);
    restoring_ = {};
  }
  if (!inMeta) return;
  // The pause is measured from the last accepted key, not from the trigger, as Collect resets
  // metaStart. With a limit of 2, the trigger and "3" fill the collection and the next call runs
  // it.
  if (ctx_.clock.NowNanos() - metaStart > closure.Delay ||
      static_cast<int>(collected.size()) >= closure.MaxChars)
    EndMetaMode();
}

void MetaMode::Collect(int32_t code) {
  if (code < 0 || !inRunes(closure.ValidChars, static_cast<char32_t>(code))) {
    // A save place outside 1 to 8 is heard as a mistake, after the sequence's own end tone.
    const bool badPlace = (collected.front() == kSaveTrigger || collected.front() == kRestoreTrigger) &&
                          collected.size() == 1 && code >= '0' && code <= '9';
    // Ending empties the collected codes, so badPlace has to be worked out before this call. For a
    // save trigger followed by "9", the trigger goes to InsertKey alone and the error tone
    // follows.
    EndMetaMode();
    if (badPlace) ctx_.host.MakeTone(kErrorToneHz, kErrorToneMs);
    return;
  }
  // Closes a sequence that has already timed out or filled up, so that a late key is not added to
  // it.
  CheckMetaMode();
  if (!inMeta) return;
  collected.push_back(code);
  metaStart = ctx_.clock.NowNanos();
  ctx_.host.MakeTone(768, 16);
}

void MetaMode::ProcessCollected() {
  std::vector<int32_t> c;
  // Swapping leaves the member empty before any command runs.
  c.swap(collected);
  if (c.empty()) return;
  // A trigger with nothing after it is no command and is entered as a key instead.
  if (c.size() == 1) {
    InsertKey(ctx_.mm, c[0]);
    return;
  }
  // Every accepted character is ASCII.
  std::string arg;
  for (size_t i = 1; i < c.size(); ++i) arg += static_cast<char>(c[i]);
  // Commands with a numeric choice use the parsed number; the recording command reads the text
  // itself.
  Run(c[0], utils::StrToInt(arg), arg);
}

void MetaMode::Show(const std::string& text, int slot) {
  if (slot < 0) slot = ctx_.sel.SelectedIndex;
  InterpreterPtr ent = ctx_.host.Interpreter(slot);
  if (!ent) return;
  ctx_.host.ShowOSD(*ent, text);
  FrontEndHost& host = ctx_.host;
  // The callback outlives this call, so it holds its own copy of the interpreter pointer and
  // refers to the host object directly; the host must still exist when the timer fires.
  ctx_.timers.After(StrPrintf("osd%d", slot), FrontEndHost::kOSDHideNanos, [&host, ent] { host.HideOSD(*ent); });
}

void MetaMode::Run(int32_t trigger, int n, const std::string& arg) {
  memory::MemoryMap& mm = ctx_.mm;
  const int slot = ctx_.sel.SelectedIndex;
  switch (trigger) {
    case 0xE076:
      // Wraps the number into 0 to 15, so "12" gives 0xE10C and "17" gives 0xE101. The 0xE072 case
      // does the same from 0xE110, which keeps the two code ranges apart.
      InsertKey(mm, 0xE100 + ((n % 16) + 16) % 16);
      return;
    case 0xE072:
      InsertKey(mm, 0xE110 + ((n % 16) + 16) % 16);
      return;
    case 0xE074:
      // Choices count from 1 and the setting from 0: "3" passes the value 2 and shows "3x".
      mm.IntSetVoxelDepth(slot, static_cast<settings::VoxelDepth>(n - 1));
      Show("Voxel Depth: " + DepthName(n));
      settings::FrameSkip = settings::DefaultFrameSkip.load();
      return;
    case 0xE077: {
      const std::string mode = GetVideoMode(slot);
      // HGR and XGR share one render setting and DHGR has its own. In the other modes the command
      // ends without a message.
      if (mode == "HGR" || mode == "XGR") mm.IntSetHGRRender(slot, static_cast<settings::VideoMode>(n - 1));
      else if (mode == "DHGR") mm.IntSetDHGRRender(slot, static_cast<settings::VideoMode>(n - 1));
      else return;
      Show("Video: " + Name(kVideoNames, n));
      settings::FrameSkip = settings::DefaultFrameSkip.load();
      return;
    }
    case 0xE084:
      mm.IntSetVideoTint(slot, static_cast<settings::VideoPaletteTint>(n - 1));
      Show("Color Mode: " + Name(kTintNames, n));
      return;
    case 0xE07A: {
      const int cam = ctx_.sel.SelectedCamera;
      // Changes entries 0 and 1 of the current map and writes it back whole, so its other routes
      // stay as they were. The map belongs to the selected camera, not the selected slot.
      std::map<int, int> routes = mm.GetPaddleMap(cam);
      if (n == 1) {
        routes[1] = 1;
        routes[0] = 0;
        mm.SetPaddleMap(cam, routes);
        Show("Joystick Axis: Normal");
      } else if (n == 2) {
        routes[1] = 0;
        routes[0] = 1;
        mm.SetPaddleMap(cam, routes);
        Show("Joystick Axis: Switch X/Y");
      }
      return;
    }
    case 0xE07D:
      Show("Mouse Mode: " + Name(kMouseNames, n));
      if (n == 1) {
        settings::MouseAsJoystick = true;
        settings::MousePad = false;
      } else if (n == 2) {
        settings::MousePad = true;
        ctx_.host.CenterPAD();
      } else if (n == 3) {
        settings::MouseAsJoystick = false;
        settings::MousePad = false;
      }
      return;
    case 0xE080:
      // The range test also guards the kAspects lookup; "4" selects 1.78.
      if (!settings::AllowPerspectiveChanges || n < 1 || n > 4) return;
      ctx_.host.SetSlotAspect(slot, kAspects[static_cast<size_t>(n - 1)]);
      Show("Aspect: " + utils::FloatToStr(kAspects[static_cast<size_t>(n - 1)]));
      return;
    case 0xE087: {
      if (n < 1 || n > 6) return;
      const double f = kWarps[static_cast<size_t>(n - 1)];
      kfmt::Printf("Slot #%d CPU at %.2d\n", slot, static_cast<int>(f * 100));
      // Only the fastest choice mutes: "6" gives 8 and sets it, while "3" gives 1 and turns the
      // mute off again.
      settings::MuteCPU = f >= 8;
      if (InterpreterPtr ent = ctx_.host.Interpreter(slot)) apple2helpers::GetCPU(*ent).SetWarpUser(f);
      return;
    }
    case 0xE082:
      Recording(arg);
      return;
    case 0xE07E:
      EndRemoteSessions(ctx_.host);
      return;
    case kSaveTrigger:
      SaveState(n);
      return;
    case kRestoreTrigger:
      RestoreState(n);
      return;
    default:
      return;
  }
}

void MetaMode::Recording(const std::string& arg) {
  const int slot = ctx_.sel.SelectedIndex;
  InterpreterPtr ent = ctx_.host.Interpreter(slot);
  if (!ent || arg.empty()) return;
  const char step = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[0])));
  // B and S work on the live blocks, so without a recorder they are refused here, before B could
  // stop anything.
  if ((step == 'B' || step == 'S') && !ctx_.host.HasRecorder(slot)) {
    kfmt::RPrintln("No live recording");
    Show("No live recording");
    return;
  }
  switch (step) {
    case 'W':
      ent->StopRecording();
      ent->StartRecording("");
      kfmt::Println("Live Record enabled");
      break;
    case 'R':
      ent->StopRecording();
      ent->RecordToggle();
      break;
    case 'B':
      ent->StopRecording();
      ent->StartRecordingWithBlocks(ent->GetLiveBlocks());
      break;
    case 'S':
      // Unlike the other steps, this writes the blocks without first calling StopRecording.
      ent->WriteBlocks(ent->GetLiveBlocks());
      break;
    case ' ':
      ent->StopRecording();
      break;
    default:
      break;
  }
}

void MetaMode::SaveState(int n) {
  const int slot = ctx_.sel.SelectedIndex;
  const std::string volume = settings::PureBootVolume[slot].Get();
  const std::string file = SaveStatePath(volume, n);
  kfmt::Printf("Saving STATE to %s\n", file);
  InterpreterPtr ent = ctx_.host.Interpreter(slot);
  // A missing interpreter becomes an ordinary error, so it is reported in the same place as a
  // failed snapshot or write.
  Error err = ent ? Error() : Error("the slot has no interpreter");
  if (!err) {
    // A folder that cannot be made shows in the write's error.
    (void)MakeFolders(SaveFolder(volume));
    Result<freeze::FreezeState> st = freeze::NewFreezeState(*ent, false);
    err = st ? st->SaveToFile(file) : st.Err();
  }
  if (err) {
    // Show does nothing for a slot without an interpreter, so in that case this console line is
    // the only report.
    kfmt::RPrintln("Save failed: " + err.Text());
    Show("Save failed: " + err.Text());
    return;
  }
  Show(StrPrintf("Saved state %d", n));
}

void MetaMode::RestoreState(int n) {
  const int slot = ctx_.sel.SelectedIndex;
  const std::string file = SaveStatePath(settings::PureBootVolume[slot].Get(), n);
  // Checked before any setting changes, so an empty save place leaves the running slot alone.
  if (!files::Exists(file)) {
    kfmt::RPrintln("No save in slot");
    Show(StrPrintf("No saved state %d", n));
    return;
  }
  kfmt::Printf("Restoring STATE from %s\n", file);
  // The restart restores it on the slot's task; the panel says so once it has.
  settings::PureBootRestored[slot].Set("");
  // A newer request replaces one still pending, and only the newer one is then announced.
  restoring_ = PendingRestore{.slot = slot, .place = n, .file = file};
  settings::PureBootRestoreState[slot].Set(file);
  // Comes last because the restart reads the file path set just before it.
  ctx_.mm.IntSetSlotRestart(slot, true);
}

std::string MetaMode::GetVideoMode(int slot) {
  // The first active layer with a known prefix decides, so the order of the specs matters. Layers
  // named "DHR" are reported as "DHGR", the spelling Run compares with.
  for (const auto& spec : ctx_.host.GFXSpecs(slot)) {
    if (!spec || !spec->GetActive()) continue;
    const std::string id = spec->GetID();
    if (id.starts_with("HGR")) return "HGR";
    if (id.starts_with("DHR")) return "DHGR";
    if (id.starts_with("XGR")) return "XGR";
    if (id.starts_with("LOGR")) return "LOGR";
    if (id.starts_with("DLGR")) return "DLGR";
  }
  return "NONE";
}

}  // namespace kestrodyn::frontend
