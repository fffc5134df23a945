// The headless slot runner: the script's steps, the slot's start in a dialect, keys through the buffer, the
// prompt probe on the slot's own task, and the rows read back with those that scrolled off.
#include "support/slot_script.h"

#include <pthread.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "api/client.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/clipboard.h"
#include "core/hardware/apple2helpers/osd.h"
#include "core/interfaces/interpretable.h"
#include "core/interpreter/dialect_registry.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/key_codes.h"
#include "core/memory/memory_map.h"
#include "core/producer.h"
#include "core/settings/settings.h"
#include "core/types/layer_record_mapped.h"
#include "core/types/text_buffer.h"
#include "files/file_layer.h"
#include "freeze/freeze_state.h"
#include "linkweave/client/line_socket.h"
#include "support/wait_until.h"
#include "utils/utf8.h"

namespace kestrodyn::testing {

namespace {

namespace fs = std::filesystem;
using types::TextBuffer;

constexpr int kSlot = 0;
constexpr int64_t kWords = int64_t{10} * 0x100000;
constexpr int64_t kMaxFileBytes = int64_t{1} << 30;
// How far the clock moves for a slot that waits on something outside it, per look.
constexpr auto kStallStep = std::chrono::milliseconds(5);
constexpr auto kLook = std::chrono::microseconds(100);
constexpr auto kCpuWindow = std::chrono::milliseconds(100);

std::string Trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Hexadecimal with "0x" or "$", else decimal; the whole text.
bool ParseNumber(std::string s, int base, int64_t& out) {
  if (s.starts_with("0x") || s.starts_with("0X") || s.starts_with("$")) {
    s = s.substr(s[0] == '$' ? 1 : 2);
    base = 16;
  }
  if (s.empty() || s.size() > 12) return false;
  char* end = nullptr;
  out = std::strtoll(s.c_str(), &end, base);
  return *end == '\0' && out >= 0;
}

// The key codes by the names of core/memory/key_codes.h, for "!keys".
bool KeyCodeByName(const std::string& word, int64_t& out) {
  namespace key = memory::key;
  if (word.size() == 10 && word.starts_with("CtrlShift") && word[9] >= 'A' && word[9] <= 'Z') {
    out = key::CtrlShift(word[9]);
    return true;
  }
  for (const key::KeyName& n : key::kKeyNames) {
    if (word == n.name) {
      out = n.code;
      return true;
    }
  }
  return false;
}

// One row of cells from sx to ex at the buffer's character size: printable characters as UTF-8, anything else
// (empty cells, control codes, the private glyphs) as a blank.
std::string RowText(const TextBuffer& t, int sx, int ex, int y) {
  const int fw = std::max(1, t.FontW());
  std::string row;
  for (int x = sx; x <= ex && x < TextBuffer::kColumns; x += fw) {
    auto r = t.RuneAt(x, y);
    const char32_t c = r.Ok() ? static_cast<char32_t>(*r) : U' ';
    if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c < 0x400))
      utils::AppendUTF8(row, c);
    else
      row += ' ';
  }
  return Trimmed(row);
}

// The processor time the process's threads other than the caller have used.
std::chrono::nanoseconds OthersTime() {
  const auto of = [](clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
  };
  return of(CLOCK_PROCESS_CPUTIME_ID) - of(CLOCK_THREAD_CPUTIME_ID);
}

// Whether a thread of this process other than the caller is running, waiting for a processor or for a disk: a slot
// that computes, whose task the host has not yet given a turn, or that reads a file, is one. Only when none is
// can the slot be waiting on something outside the clock.
bool OthersBusy() {
  const std::string self = std::to_string(gettid());
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/self/task", ec)) {
    if (task.path().filename() == self) continue;
    std::ifstream stat(task.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // The state follows the name in brackets, which may itself hold blanks and brackets.
    const size_t close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size() && (line[close + 2] == 'R' || line[close + 2] == 'D'))
      return true;
  }
  return false;
}

}  // namespace

// What slot 0 showed: the rows that left the top of its selected text layer. The layer is known by its block,
// so a buffer made anew over it (RUN makes one) is followed at once.
struct SlotScript::Screen {
  std::atomic<int64_t> block{-1};  // the first global word of the layer's block
  std::mutex mu;
  std::vector<std::string> scrolled;  // guarded by mu
  // The CPU clock of the slot's task, once a turn has begun there.
  std::atomic<bool> cpuKnown{false};
  std::atomic<clockid_t> cpu{};

  // On the slot's task, at the start of a turn.
  void Follow(interfaces::Interpretable& ent) {
    auto [layer, found] = ent.GetHUDLayerByID(apple2helpers::TextSelect(kSlot));
    if (found && layer && layer->Control && !layer->Control->Data.GStart.empty())
      block.store(layer->Control->Data.GStart[0]);
    clockid_t id{};
    if (pthread_getcpuclockid(pthread_self(), &id) == 0) {
      cpu.store(id);
      cpuKnown.store(true);
    }
  }
  // CPU time the slot's task has used; -1 before its first turn or once it has ended.
  int64_t CpuNanos() const {
    timespec ts{};
    if (!cpuKnown.load() || clock_gettime(cpu.load(), &ts) != 0) return -1;
    return int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
  }
  void Keep(const TextBuffer& t, int sx, int sy, int ex, int lines) {
    if (t.Data.GStart.empty() || t.Data.GStart[0] != block.load()) return;
    std::lock_guard lock(mu);
    for (int y = sy; y < sy + lines && y < TextBuffer::kRows; y += std::max(1, t.FontH()))
      scrolled.push_back(RowText(t, sx, ex, y));
  }
};

namespace {
// The one runner of the process.
std::atomic<SlotScript::Screen*> watched{nullptr};
void KeepScrolled(const TextBuffer& t, int sx, int sy, int ex, int lines) {
  if (auto* s = watched.load()) s->Keep(t, sx, sy, ex, lines);
}
}  // namespace

Result<std::vector<SlotScript::Step>> SlotScript::Parse(const std::string& script) {
  std::vector<Step> steps;
  // Inside a "!paste" block: its lines are the clipboard's, up to "!end".
  bool pasting = false;
  size_t from = 0;
  for (int number = 1; from < script.size(); number++) {
    size_t end = script.find('\n', from);
    if (end == std::string::npos) end = script.size();
    std::string line = script.substr(from, end - from);
    from = end + 1;
    if (line.ends_with('\r')) line.pop_back();
    Step s{.text = line};
    const auto bad = [&](const std::string& why) { return Error("line " + std::to_string(number) + ": " + why); };
    if (pasting) {
      if (line == "!end") {
        pasting = false;
        continue;
      }
      steps.back().clipboard += line + "\n";
      continue;
    }
    // A comment: what the case shows, for its reader.
    if (line.starts_with("!#")) continue;
    if (!line.starts_with("!")) {
      s.keys = utils::DecodeUTF8(line) + U"\r";
      steps.push_back(std::move(s));
      continue;
    }
    std::vector<std::string> words;
    for (size_t at = 1; at < line.size();) {
      const size_t blank = line.find(' ', at);
      const size_t stop = blank == std::string::npos ? line.size() : blank;
      if (stop > at) words.push_back(line.substr(at, stop - at));
      at = stop + 1;
    }
    if (words.empty()) return bad("a directive is needed after \"!\"");
    if (words[0] == "type") {
      // The text after "!type " as typed, without Return.
      if (words.size() < 2) return bad("!type takes the text to type");
      s.keys = utils::DecodeUTF8(line.substr(line.find("type") + 5));
    } else if (words[0] == "keys") {
      if (words.size() < 2) return bad("!keys takes one or more key codes, by name or in hexadecimal");
      for (size_t i = 1; i < words.size(); i++) {
        int64_t code = 0;
        if (!KeyCodeByName(words[i], code) && (!ParseNumber(words[i], 16, code) || code == 0 || code > 0xFFFFFFFF))
          return bad("!keys: " + words[i] + " is no key code by name or in hexadecimal");
        s.keys += static_cast<char32_t>(code);
      }
    } else if (words[0] == "nobanner") {
      if (words.size() != 1) return bad("!nobanner takes nothing");
      s.kind = Step::NoBanner;
    } else if (words[0] == "paste") {
      if (words.size() != 1) return bad("!paste takes no words: the clipboard's lines follow, up to !end");
      // Shift+Insert, which the line editor answers by typing the clipboard in.
      s.keys = std::u32string(1, static_cast<char32_t>(memory::key::ShiftInsert));
      s.paste = pasting = true;
    } else if (words[0] == "state") {
      if (words.size() < 2 || (words[1] != "save" && words[1] != "restore") ||
          words.size() > (words[1] == "restore" ? 3u : 2u) ||
          (words.size() == 3 && (words[2].find('/') != std::string::npos || words[2].starts_with("."))))
        return bad("!state takes save, or restore and perhaps a file's name in the user folder");
      s.kind = words[1] == "save" ? Step::SaveState : Step::RestoreState;
      if (words.size() == 3) s.name = words[2];
    } else if (words[0] == "word") {
      if (words.size() != 2 || !ParseNumber(words[1], 10, s.address) || s.address >= kWords)
        return bad("!word takes one global address below 0xA00000");
      s.kind = Step::Word;
    } else if (words[0] == "file") {
      if (words.size() != 3 || words[1].find('/') != std::string::npos || words[1].starts_with(".") ||
          !ParseNumber(words[2], 10, s.address) || s.address > kMaxFileBytes)
        return bad("!file takes a name in the user folder and a size in bytes up to 1 GiB");
      s.name = words[1];
      s.kind = Step::File;
    } else if (words[0] == "fifo") {
      if (words.size() != 2 || words[1].find('/') != std::string::npos || words[1].starts_with("."))
        return bad("!fifo takes a name in the user folder");
      s.name = words[1];
      s.kind = Step::Fifo;
    } else {
      return bad("unknown directive !" + words[0]);
    }
    steps.push_back(std::move(s));
  }
  if (pasting) return Error("!paste has no !end");
  return steps;
}

SlotScript::SlotScript(Options options) : options_(std::move(options)), screen_(std::make_shared<Screen>()) {}

SlotScript::~SlotScript() {
  producer_.reset();
  mm_.reset();
  apple2helpers::SetClipboardReader(nullptr);
  TextBuffer::SetScrollObserver(nullptr);
  watched.store(nullptr);
  (void)api::NetworkInit(api::Options{});
  files::SetLayer(nullptr);
  apple2helpers::SetClock(SystemClock());
  if (!oldDir_.empty()) {
    std::error_code ec;
    fs::current_path(oldDir_, ec);
  }
  if (ownHome_) {
    std::error_code ec;
    fs::remove_all(home_, ec);
  }
}

Error SlotScript::Start() {
  bool known = false;
  for (const char* d : kDialects) known = known || options_.dialect == d;
  if (!known) return Error("-dialect " + options_.dialect + ": not one of fp, int, shell and logo");

  std::error_code ec;
  if (options_.home.empty()) {
    const char* tmp = std::getenv("TEST_TMPDIR");
    if (!tmp || !*tmp) tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kd_slot_script_XXXXXX";
    if (!mkdtemp(pattern.data())) return Error("cannot make a home folder under " + pattern);
    home_ = pattern;
    ownHome_ = true;
  } else {
    home_ = fs::absolute(options_.home, ec).string();
  }
  fs::create_directories(fs::path(home_) / "Kestrodyn", ec);
  if (ec) return Error("-home " + home_ + ": " + ec.message());
  // Whatever the slot writes (saves, crash dumps) stays in the home given.
  setenv("HOME", home_.c_str(), 1);
  oldDir_ = fs::current_path(ec).string();
  fs::current_path(home_, ec);
  if (ec) return Error("-home " + home_ + ": " + ec.message());
  files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home_, .clock = &clock_}));
  apple2helpers::SetClock(clock_);
  // As the program starts: no boot program without a boot volume, service log lines off until a login.
  settings::Offline.store(true);
  settings::DONTLOG.store(true);

  if (!options_.service.empty()) {
    std::string host;
    int port = -1;
    lwclient::SplitService(options_.service, host, port);
    if (host.empty() || port <= 0) return Error("-service " + options_.service + ": not host:port");
    api::Options net = api::OptionsFromEnvironment();
    net.Hostname = host;
    net.Port = port;
    if (net.FallbackSession.empty()) net.FallbackSession = std::string(32, '0');
    api::SetDefaultOptions(net);
    if (Error err = api::NetworkInit(net, clock_)) return Error("-service " + options_.service + ": " + err.Text());
  }

  watched.store(screen_.get());
  TextBuffer::SetScrollObserver(KeepScrolled);
  mm_ = memory::NewMemoryMap();
  for (int s = 0; s < memory::kSlots; s++) mm_->SlotReset(s);
  mm_->InputToggle(kSlot);
  producer_ = core::NewProducer(mm_.get(), core::kBootText, &clock_);
  producer_->SetNeedsPrompt(true);
  // Until its task runs, work for the slot would run here, beside that task's start. A task not yet started sleeps
  // nothing on the clock, so its start is waited for in the host's time, not the slot's.
  if (!WaitUntil([&] { return producer_->ThreadActive(kSlot); }) || !WaitForPrompt())
    return Error("slot 0 did not reach its prompt");
  atPrompt_ = true;
  if (options_.dialect == "fp") {
    KeepBanner();
    return {};
  }

  if (!interpreter::MakeDialect(options_.dialect)) return Error("-dialect " + options_.dialect + ": not built yet");
  auto done = std::make_shared<std::atomic<bool>>(false);
  auto failure = std::make_shared<Error>();
  producer_->RunOnSlot(kSlot, [done, failure, name = options_.dialect](interfaces::Interpretable& ent) {
    *failure = ent.Bootstrap(name, false);
    ent.SetNeedsPrompt(true);
    done->store(true);
  });
  if (!WaitFor([&] { return done->load(); })) return Error("slot 0 did not switch to " + options_.dialect);
  if (*failure) return Error("-dialect " + options_.dialect + ": " + failure->Text());
  if (!WaitForPrompt()) return Error("slot 0 did not reach the " + options_.dialect + " prompt");
  KeepBanner();
  return {};
}

// What the slot printed before its first prompt: every row shown above the prompt's, the last one not blank.
void SlotScript::KeepBanner() {
  banner_ = ShownRows();
  if (!banner_.empty()) banner_.pop_back();
}

bool SlotScript::WaitFor(const std::function<bool()>& done, const std::function<bool()>& working) {
  // The slot's own time: what its task slept on the clock and what the runner moved the clock on for it. The
  // process's other tasks move the clock too, at their own pace however far behind the slot is.
  const auto own = [&] { return (clock_.SleptByWatched() + stalled_).count(); };
  const int64_t until = own() + std::chrono::nanoseconds(kCap).count();
  const auto bound = OthersTime() + kBusyBound;
  while (!done()) {
    const int64_t seen = own();
    if (seen >= until || OthersTime() > bound) return false;
    std::this_thread::sleep_for(kLook);
    // The slot slept nothing meanwhile: it waits on something outside the clock, unless it is running statements,
    // its task computes inside one long turn, or anything else runs, which take the host's time and none of the
    // slot's however long the host takes.
    if (own() == seen && !Computing() && !(working && working()) && !OthersBusy()) {
      clock_.Advance(kStallStep);
      stalled_ += kStallStep;
    }
  }
  return true;
}

// A slot busy inside one long turn (a deep recursion) answers no probe, but its task has host time, where one
// blocked on something outside the clock has none. Judged over windows of kCpuWindow, long enough that a busy host
// gives a runnable task some of each: a hundredth of the window on the task counts as computing.
bool SlotScript::Computing() {
  const auto now = std::chrono::steady_clock::now();
  if (now - windowFrom_ < kCpuWindow) return computing_;
  const int64_t cpu = screen_->CpuNanos();
  computing_ = cpuFrom_ >= 0 && cpu >= 0 && (cpu - cpuFrom_) * 100 >= (now - windowFrom_).count();
  cpuFrom_ = cpu;
  windowFrom_ = now;
  return computing_;
}

// Twice in a row at the start of a turn: the turn between has drawn the prompt. A slot's sleeps return at once, so
// the slot holds on after each answer until the runner has read it: else, while the host leaves the runner waiting,
// an idle slot sleeps past the bound with its answer long given.
bool SlotScript::WaitForPrompt() {
  enum : int { kAsked, kBusy, kIdle };
  struct Probe {
    std::atomic<int> answer{kAsked};
    std::atomic<int64_t> ran{-1};  // statements the slot had run, when it answered
    std::atomic<bool> read{false};  // by the runner, or given up
  };
  int idleTurns = 0;
  int64_t ran = -1;
  bool working = false;
  std::shared_ptr<Probe> probe;
  const auto ask = [&] {
    probe = std::make_shared<Probe>();
    producer_->RunOnSlot(kSlot, [probe, screen = screen_, clock = &clock_,
                                 runner = std::this_thread::get_id()](interfaces::Interpretable& ent) {
      // Run here at once when the slot has no task running.
      const bool onTask = std::this_thread::get_id() != runner;
      if (onTask) clock->Watch(std::this_thread::get_id());
      screen->Follow(ent);
      const bool idle = !ent.Is6502Executing() && ent.GetState() != types::EntityState::PLAYING && !ent.IsDisabled() &&
                        !ent.IsPaused() && !ent.IsWaitingForWorld() && !ent.IsRemote() && !ent.IsRunning() &&
                        !ent.IsRunningDirect() && ent.GetMemoryMap().KeyBufferSize(kSlot) == 0;
      if (const auto* in = dynamic_cast<const interpreter::Interpreter*>(&ent)) probe->ran.store(in->StatementsRun());
      probe->answer.store(idle ? kIdle : kBusy);
      if (onTask) probe->read.wait(false);
    });
  };
  ask();
  const bool back = WaitFor(
      [&] {
        const int answer = probe->answer.load();
        if (answer == kAsked) return false;
        probe->read.store(true);
        probe->read.notify_all();
        // A program waiting for a key runs no statements; one that computes does, however slowly the host goes.
        const int64_t now = probe->ran.load();
        working = answer == kBusy && ran >= 0 && now > ran;
        ran = now;
        idleTurns = answer == kIdle ? idleTurns + 1 : 0;
        if (idleTurns >= 2) return true;
        ask();
        return false;
      },
      [&] { return working; });
  probe->read.store(true);  // an answer still to come holds nothing up
  probe->read.notify_all();
  return back;
}

Error SlotScript::TypeKeys(const Step& step) {
  if (step.paste)
    apple2helpers::SetClipboardReader([text = step.clipboard]() -> Result<std::string> { return text; });
  std::u32string_view keys = step.keys;
  // At the prompt the keys of a line are the line editor's alone, whenever they come: they go in at once, up to the
  // line's end. A paste key goes alone, since the keys it pastes go behind those waiting.
  if (atPrompt_) {
    size_t n = keys.find_first_of(U"\r\n\U0000E00A\U0000E086");
    n = n == std::u32string_view::npos ? keys.size() : n + (keys[n] == U'\r' || keys[n] == U'\n' ? 1 : 0);
    n = std::min<size_t>(n, memory::MemoryMap::kKeyQueueLength);
    if (n > 0) {
      (void)mm_->KeyBufferAddRunes(kSlot, keys.substr(0, n));
      if (!WaitFor([&] { return mm_->KeyBufferSize(kSlot) == 0; }))
        return Error("slot 0 took no key for " + std::to_string(kCap.count()) + " s at \"" + step.text + "\"");
      keys.remove_prefix(n);
    }
  }
  for (char32_t key : keys) {
    mm_->KeyBufferAdd(kSlot, key);
    if (!WaitFor([&] { return mm_->KeyBufferSize(kSlot) == 0; }))
      return Error("slot 0 took no key for " + std::to_string(kCap.count()) + " s at \"" + step.text + "\"");
    // Taken is not yet done with: a reader of the keyboard switch reads it again before its strobe, and would take
    // the next key in its place. Once the slot sleeps again, it is done.
    const auto slept = clock_.SleptByWatched();
    (void)WaitFor([&] { return clock_.SleptByWatched() > slept; });
  }
  // A program waiting for input stays busy: the next line answers it.
  atPrompt_ = WaitForPrompt();
  return {};
}

Error SlotScript::Run(const Step& step) {
  if (step.kind == Step::Type) return TypeKeys(step);
  if (step.kind == Step::NoBanner) {
    dropBanner_ = true;
    return {};
  }
  if (step.kind == Step::SaveState) return SaveState();
  if (step.kind == Step::RestoreState) return RestoreState(step);
  if (step.kind == Step::Fifo) {
    const fs::path path = fs::path(home_) / "Kestrodyn" / step.name;
    if (mkfifo(path.c_str(), 0600) != 0) return Error(step.text + ": " + std::strerror(errno));
    return {};
  }
  if (step.kind == Step::File) {
    // Sparse: a file past a limit costs the disk nothing.
    const fs::path path = fs::path(home_) / "Kestrodyn" / step.name;
    if (!std::ofstream(path, std::ios::binary | std::ios::trunc)) return Error(step.text + ": cannot be made");
    std::error_code ec;
    fs::resize_file(path, static_cast<uintmax_t>(step.address), ec);
    if (ec) return Error(step.text + ": " + ec.message());
    return {};
  }
  output_ += step.text + " = " + std::to_string(mm_->ReadGlobal(step.address)) + "\n";
  return {};
}

namespace {
std::string StateFile(const std::string& home) { return home + "/script_state.frz"; }

// The text of the slot's on-screen panel, its rows joined as the text wraps on them.
std::string PanelText(interfaces::Interpretable& ent) {
  auto [layer, found] = ent.GetHUDLayerByID("OOSD");
  if (!found || !layer || !layer->Control) return "";
  const TextBuffer& t = *layer->Control;
  std::string text;
  for (int y = 0; y < TextBuffer::kRows; y += std::max(1, t.FontH())) {
    std::string row;
    for (int x = 0; x < TextBuffer::kColumns; x += std::max(1, t.FontW())) {
      auto r = t.RuneAt(x, y);
      const char32_t c = r.Ok() ? static_cast<char32_t>(*r) : U' ';
      row += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : ' ';
    }
    if (row.find_first_not_of(' ') == std::string::npos) break;
    text += row;
  }
  return Trimmed(text);
}
}  // namespace

Error SlotScript::SaveState() {
  auto done = std::make_shared<std::atomic<bool>>(false);
  auto failure = std::make_shared<Error>();
  // As the window's save: taken on the slot's task, at its next turn or while a statement waits for a key.
  producer_->SnapshotOnSlot(kSlot, [done, failure, file = StateFile(home_)](interfaces::Interpretable& ent) {
    Result<freeze::FreezeState> st = freeze::NewFreezeState(ent, false);
    *failure = st ? st->SaveToFile(file) : st.Err();
    done->store(true);
  });
  // Packing the state takes the host's time, not the slot's: the clock moves only as the slot sleeps.
  if (!WaitFor([&] { return done->load(); }, [] { return true; })) return Error("slot 0 did not take its save state");
  return *failure;
}

Error SlotScript::RestoreState(const Step& step) {
  const std::string file =
      step.name.empty() ? StateFile(home_) : (fs::path(home_) / "Kestrodyn" / step.name).string();
  // The panel is cleared first: what it shows afterwards is the restore's. It is the panel alone, which a statement
  // waiting for a key does not touch, so the clearing is served there too.
  auto cleared = std::make_shared<std::atomic<bool>>(false);
  producer_->SnapshotOnSlot(kSlot, [cleared](interfaces::Interpretable& ent) {
    auto [layer, found] = ent.GetHUDLayerByID("OOSD");
    if (found && layer && layer->Control) layer->Control->ClearScreen();
    cleared->store(true);
  });
  if (!WaitFor([&] { return cleared->load(); })) return Error("slot 0 did not take the restore");
  const auto busy = [] { return true; };
  // As the restore key does: a state that cannot be restored asks nothing of the slot, and the window's panel
  // says why.
  if (Error err = freeze::AskRestore(*mm_, kSlot, file)) {
    auto ent = producer_->Top(kSlot);
    if (!ent) return Error("slot 0 has no interpreter");
    apple2helpers::OSDShowBlink(*ent, "Restore failed: " + err.Text(), 0);
    output_ += step.text + ": the panel says " + PanelText(*ent) + "\n";
    // A program waiting for input still waits: the next line answers it.
    atPrompt_ = WaitForPrompt();
    return {};
  }
  // Taken once the restart has read the file's name; work asked for then runs when that turn is over.
  if (!WaitFor([&] { return !mm_->IntGetSlotRestart(kSlot) && settings::PureBootRestoreState[kSlot].Get().empty(); },
               busy))
    return Error("slot 0 did not restart from its save state");
  auto restored = std::make_shared<std::atomic<bool>>(false);
  auto panel = std::make_shared<std::string>();
  producer_->RunOnSlot(kSlot, [restored, panel](interfaces::Interpretable& ent) {
    *panel = PanelText(ent);
    restored->store(true);
  });
  if (!WaitFor([&] { return restored->load(); }, busy)) return Error("slot 0 did not finish its restore");
  if (!panel->empty()) output_ += step.text + ": the panel says " + *panel + "\n";
  if (!WaitForPrompt()) return Error("slot 0 did not come back to its prompt after the restore");
  atPrompt_ = true;
  return {};
}

Error SlotScript::Finish() {
  const bool back = WaitForPrompt();
  producer_->TerminateSlot(kSlot);
  if (!back) return Error("slot 0 did not come back to its prompt within " + std::to_string(kCap.count()) + " s");
  return {};
}

std::string SlotScript::Rows() {
  std::vector<std::string> rows = ShownRows();
  // Left out only where it still leads: a script that cleared the screen before it scrolled has none to leave out.
  if (dropBanner_ && banner_.size() <= rows.size() && std::equal(banner_.begin(), banner_.end(), rows.begin()))
    rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(banner_.size()));
  std::string out;
  for (const auto& r : rows) out += r + "\n";
  return out;
}

std::vector<std::string> SlotScript::ShownRows() {
  std::vector<std::string> rows;
  {
    std::lock_guard lock(screen_->mu);
    rows = screen_->scrolled;
  }
  if (auto ent = producer_ ? producer_->Innermost(kSlot) : nullptr) {
    auto [layer, found] = ent->GetHUDLayerByID(apple2helpers::TextSelect(kSlot));
    if (found && layer && layer->Control) {
      const TextBuffer& t = *layer->Control;
      for (int y = 0; y < TextBuffer::kRows; y += std::max(1, t.FontH()))
        rows.push_back(RowText(t, 0, TextBuffer::kColumns - 1, y));
    }
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

}  // namespace kestrodyn::testing
